// Saving a page: the desktop's file dialog, then the main resource's bytes as received, or the
// whole page as MHTML, written beside the chosen name and moved there only once complete.
#pragma once

#include <functional>
#include <string>

#include "platform/WebTools.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWindow GtkWindow;

namespace kivo::gtk {

// The name the dialog offers: the page's title made a safe file name (else its host, else
// "网页"), with ".html" (UTF-8).
std::string SaveName(const std::string& title, const std::string& address);

// Writes bytes to path whole or not at all: false with the system's reason (UTF-8), and
// nothing left behind, when it could not.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* reason);

// Asks over parent where to save the page view shows and saves it; done follows once (with
// the reason in UTF-8), also when the user cancels. Nothing is asked for a view without a page.
void SavePageWithDialog(WebKitWebView* view, GtkWindow* parent,
                        std::function<void(const SaveOutcome&)> done);

}  // namespace kivo::gtk
