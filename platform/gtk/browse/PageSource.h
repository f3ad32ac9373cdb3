// The source tab: a page's main resource as WebKit received it, shown as plain text with line
// numbers at "view-source:<address>", served from memory, never fetched again.
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace kivo::gtk {

inline constexpr const char* kSourceScheme = "view-source";

// Keeps the source of the page view shows, for a tab captioned caption (UTF-8), and gives the
// address that shows it; "" when the page has no main resource.
std::string KeepPageSource(WebKitWebView* view, const std::string& caption);

// The source page for bytes: each line in an element of its own, numbered by the style sheet,
// so the text of the page is the bytes' text and nothing else. Bytes that are not UTF-8 are
// read as GB18030.
std::string SourcePageHtml(const std::string& bytes, const std::string& caption);

}  // namespace kivo::gtk
