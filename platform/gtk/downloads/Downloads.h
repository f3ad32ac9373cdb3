// WebKit's downloads for the whole run: which responses become one, where each is saved, and
// what the handlers see of them. Texts here are UTF-8.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Downloads.h"

namespace kivo::gtk {

// Whether a response should be saved instead of shown: WebKit cannot show its type, or the
// server asks for it to be saved.
bool ShouldDownload(WebKitResponsePolicyDecision* decision);

// The user's download folder (the desktop's, else ~/Downloads); made when missing. "" when it
// cannot be made.
std::string DownloadFolder();

// Every download of the shared web context. Each is written by WebKit to a temporary file in
// the download folder and given its name only once complete, so a failed or cancelled one
// leaves no file behind. Nothing is opened or made executable unless the user asks.
class DownloadService {
 public:
  // changed(download): a download started, progressed (a few times a second at most, for all
  // of them together) or ended; UTF-8 name and folder.
  explicit DownloadService(std::function<void(const Download&)> changed);
  ~DownloadService();
  DownloadService(const DownloadService&) = delete;
  DownloadService& operator=(const DownloadService&) = delete;

  std::vector<Download> List() const;  // in the order they started; UTF-8 names and folders
  void Cancel(int id);
  bool Open(int id);        // the saved file with the desktop's default application
  bool OpenFolder(int id);  // the folder it was saved in
  // Cancels every running download and waits (a few seconds at most) until WebKit has let go
  // of their files; what is left of them is removed.
  void Settle();

  struct Item;

 private:
  static void StartedCb(WebKitWebContext*, WebKitDownload* download, gpointer self);
  std::function<void(const Download&)> m_changed;
  std::vector<std::unique_ptr<Item>> m_items;
  gulong m_handler = 0;
  gint64 m_reportedUs = 0;  // when changed() was last called
};

}  // namespace kivo::gtk
