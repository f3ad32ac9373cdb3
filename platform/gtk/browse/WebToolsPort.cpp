// Texts meet UTF-8 here: the caption given, the source's address and the reason of a failure.
#include "platform/gtk/browse/WebToolsPort.h"

#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/Convert.h"
#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/browse/PageSaving.h"
#include "platform/gtk/browse/PageSource.h"
#include "platform/gtk/system/Spelling.h"

namespace kivo::gtk {

namespace {

// A box's own pages (an empty tab, the page about a failure or a crash) are no page of the
// web: they have no source to show or save.
bool ShowsWebPage(BrowseBox& box) {
  const std::string address = box.Address();
  return !address.empty() && address.rfind("about:", 0) != 0 &&
         box.Loading().phase != LoadPhase::Failed && !box.Asleep();
}

}  // namespace

void WebToolsPort::ShowInspector(ComponentRef box) {
  BrowseBox* b = m_registry.Box(box);
  if (!b) return;
  SpellingNeeded();  // the inspector's fields are edited in a window of its own
  webkit_web_inspector_show(webkit_web_view_get_inspector(b->View()));
}

bool WebToolsPort::InspectorShown(ComponentRef box) {
  BrowseBox* b = m_registry.Box(box);
  return b && webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(b->View()));
}

std::string WebToolsPort::KeepSource(ComponentRef box, const std::string& caption) {
  BrowseBox* b = m_registry.Box(box);
  if (!b || !ShowsWebPage(*b)) return "";
  return FromUtf8(KeepPageSource(b->View(), ToUtf8(caption)));
}

void WebToolsPort::SavePage(ComponentRef box, std::function<void(const SaveOutcome&)> done) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(box, &w);
  if (!c || !c->box || !ShowsWebPage(*c->box)) {
    if (done) done({false, ""});
    return;
  }
  SavePageWithDialog(c->box->View(), w->window->gobj(),
                     [done = std::move(done)](const SaveOutcome& outcome) {
                       if (done) done({outcome.saved, FromUtf8(outcome.failure)});
                     });
}

}  // namespace kivo::gtk
