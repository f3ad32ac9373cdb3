// The tools a browser offers for the page itself: the developer's inspector, the page's
// source, and saving the page to a file.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"

namespace kivo {

// How a page is saved: its main resource's bytes as received, or whole (with its pictures,
// style sheets and frames) as one MHTML file.
enum class SaveKind { Html, Mhtml };

struct SaveOutcome {
  bool saved = false;   // a file was written; false: cancelled, or failed
  std::string failure;  // why it failed ("" when it did not): the system's reason
};

class WebTools {
 public:
  virtual ~WebTools() = default;

  // The inspector for the page in box, docked or in its own window as the engine offers.
  virtual void ShowInspector(ComponentRef box) = 0;
  virtual bool InspectorShown(ComponentRef box) = 0;

  // Keeps the source of the page in box, as the engine received it, for a source tab with the
  // caption given, and answers the address that tab loads ("view-source:" and the page's
  // address); "" when the page has none (an empty tab, a box's own page).
  virtual std::string KeepSource(ComponentRef box, const std::string& caption) = 0;

  // Asks where to save the page in box (the desktop's file dialog in the download folder, the
  // page's title as the file name) and saves it there; done follows once, with the outcome.
  // A failed write leaves no file.
  virtual void SavePage(ComponentRef box, std::function<void(const SaveOutcome&)> done) = 0;
};

}  // namespace kivo
