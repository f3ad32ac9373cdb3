// Printing a page through WebKit's print operation.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kivo::gtk {

// The file "打印到文件" offers for a page, in folder: the page's title made safe as a file
// name, as a download's name is (an untitled page's: its address's file name without its
// extension, else its host), then ".pdf"; numbered as a download is ("报告(1).pdf") when
// that name is taken. UTF-8.
std::string PrintFilePath(const std::string& folder, const std::string& title,
                          const std::string& address);

// The settings GTK's print dialog starts from for the page: printing to a file writes a PDF
// at its PrintFilePath in the download folder. The caller unrefs them.
GtkPrintSettings* StartingPrintSettings(WebKitWebView* view);

// GTK's print dialog for the page, over parent, from its starting settings; once the user
// prints, the page prints in the background and the dialog's loop has long returned.
void PrintWithDialog(WebKitWebView* view, GtkWindow* parent);

// Prints the page as settings say, without a dialog; done(true) once it has printed,
// done(false) when it failed.
void PrintWithSettings(WebKitWebView* view, GtkPrintSettings* settings,
                       std::function<void(bool printed)> done);

}  // namespace kivo::gtk
