// The certificate page's button goes on only for a click the user meant for it: one whose
// press and release both came after the page had been on screen, in front, in the window with
// the focus, for a whole second without a break. A page that opens the certificate page under
// the pointer (a pop-up timed to a double click) gets no click on it that way.
#pragma once

#include <glib.h>

#include <string>

#include "platform/gtk/browse/BrowseBox.h"
#include "platform/gtk/browse/PageGestures.h"

namespace kivo::gtk {

class CertificateGuard {
 public:
  // The certificate page has been drawn on screen; Forget: the box no longer shows one.
  void Shown();
  void Forget();
  // Whether the last press (and release) on the view make a click meant for the button.
  bool Deliberate(const PageGestures& input) const;

 private:
  gint64 m_shownUs = 0;
};

// Lets the certificate pages of the box say when they are first drawn.
void WatchCertificatePages(BrowseBox::Impl& box);
// The certificate page's own part besides its text (UTF-8 HTML): the note that a page, not the
// user, opened its tab, and the script that says, with the page's secret, when it is drawn.
std::string CertificatePageExtras(const std::string& token, bool openedByPage);

}  // namespace kivo::gtk
