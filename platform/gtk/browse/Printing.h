// Printing a page through WebKit's print operation.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace kivo::gtk {

// GTK's print dialog for the page, over parent; once the user prints, the page prints in the
// background and the dialog's loop has long returned.
void PrintWithDialog(WebKitWebView* view, GtkWindow* parent);

// Prints the page as settings say, without a dialog; done(true) once it has printed,
// done(false) when it failed.
void PrintWithSettings(WebKitWebView* view, GtkPrintSettings* settings,
                       std::function<void(bool printed)> done);

}  // namespace kivo::gtk
