// The name a download is saved under: what the server calls the file, made safe to create in
// the download folder. UTF-8 in and out.
#pragma once

#include <string>

namespace kivo::gtk {

inline constexpr size_t kMaxNameBytes = 255;  // what the file systems here allow for one name

// Whether a Content-Disposition header asks for the response to be saved, not shown.
bool IsAttachment(const std::string& contentDisposition);

// The first of these that gives a safe name that is not empty: the header's filename*= (in
// UTF-8 or ISO-8859-1), its filename=, when the header names none the name the page gave its
// link (the download attribute, which WebKit passes on as its suggestion; a suggestion made
// from the address does not count), the last segment of the address's path; else "下载".
std::string DownloadName(const std::string& contentDisposition, const std::string& linkName,
                         const std::string& address);

// A name that cannot leave the folder or hide in it: no '/', '\\' or NUL (a separator
// becomes '_'), no control or invisible formatting characters, no leading dots or spaces,
// valid UTF-8, at most kMaxNameBytes bytes with its extension kept. "" when nothing is left.
std::string SafeName(const std::string& name);

// The n-th other name for a safe name that is taken: "报告(1).pdf"; within kMaxNameBytes.
std::string NumberedName(const std::string& safeName, int n);

}  // namespace kivo::gtk
