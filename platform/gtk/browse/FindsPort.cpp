// Finding in pages: one find bar per window, made when it is first opened.
#include "platform/gtk/browse/FindsPort.h"

#include "platform/gtk/Convert.h"
#include "platform/gtk/browse/FindBar.h"

namespace kivo::gtk {

void FindsPort::OpenFindBar(ComponentRef box) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(box, &w);
  if (!c || !c->box || !w->browseStack) return;
  // The bar keeps references to these three, not copies: they must outlive it, and a changed
  // stackRect takes effect when the bar is next placed.
  if (!w->findBar)
    w->findBar = std::make_unique<FindBar>(*w->client, *w->browseStack, w->stackRect);
  w->findBar->Open(c->box->Widget());
}

bool FindsPort::FindBarShown(ComponentRef box) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(box, &w);
  return c && c->box && w->findBar && w->findBar->ShownFor(c->box->Widget());
}

// The text is stored on the view, not in the bar, so this needs no open bar.
std::string FindsPort::FindText(ComponentRef box) {
  auto* b = m_registry.Box(box);
  return b ? FromUtf8(FindBar::Text(b->Widget())) : std::string();
}

// Does nothing unless the bar is open on this very box. Before the typing pause ends, it searches
// the new text instead of stepping.
void FindsPort::FindAgain(ComponentRef box, bool backwards) {
  WindowInstance* w = nullptr;
  Control* c = m_registry.Resolve(box, &w);
  if (c && c->box && w->findBar) w->findBar->Again(c->box->Widget(), backwards);
}

}  // namespace kivo::gtk
