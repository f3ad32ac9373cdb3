// Downloads over WebKitDownload: the name and temporary file are chosen when the response
// arrives, progress is passed on at most a few times a second, and the file gets its name
// without replacing anything once WebKit has written all of it.
#include "platform/gtk/downloads/Downloads.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/gtk/Guarded.h"
#include "platform/gtk/downloads/DownloadName.h"
#include "platform/gtk/system/WebContext.h"

namespace kivo::gtk {

namespace {

constexpr gint64 kProgressEveryUs = 250 * 1000;  // four reports a second at most
constexpr gint64 kSettleUs = 5 * G_USEC_PER_SEC;
// WebKit writes into "<destination>.wkdownload" and moves it onto the destination at the end.
constexpr const char* kWebKitPartSuffix = ".wkdownload";

bool Exists(const std::string& path) {
  return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) ||
         g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// Gives from its name without replacing a file of that name: false when to is taken.
bool RenameNoReplace(const std::string& from, const std::string& to, int* error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  *error = errno;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails when the name is taken.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  *error = errno;
  return false;
}

bool LaunchDefault(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return false;
  GError* error = nullptr;
  // GIO starts the application with the address as one argument: no shell sees it.
  const gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  if (error) {
    g_printerr("kivo: cannot open %s: %s\n", uri, error->message);
    g_error_free(error);
  }
  g_free(uri);
  return ok;
}

}  // namespace

struct DownloadService::Item {
  DownloadService* service = nullptr;
  WebKitDownload* download = nullptr;  // our own reference
  Download info;                       // UTF-8 name and folder
  std::string temp;                    // the file WebKit writes to; "" before it is chosen
  bool cancelAsked = false;            // WebKit must be asked only once

  void Report() {
    service->m_reportedUs = g_get_monotonic_time();
    service->m_changed(info);
  }
  void Cancel() {
    if (info.phase != DownloadPhase::Running || cancelAsked) return;
    cancelAsked = true;
    webkit_download_cancel(download);
  }
  void ReportProgress() {
    if (g_get_monotonic_time() - service->m_reportedUs >= kProgressEveryUs) Report();
  }
  void RemoveTemporary() {
    if (temp.empty()) return;
    g_unlink((temp + kWebKitPartSuffix).c_str());
    g_unlink(temp.c_str());
  }
  // The names the other running downloads will take.
  std::set<std::string> NamesOfOthers() const {
    std::set<std::string> names;
    for (const auto& other : service->m_items)
      if (other.get() != this && other->info.phase == DownloadPhase::Running)
        names.insert(other->info.name);
    return names;
  }
  void Fail(DownloadFailure why) {
    if (info.phase != DownloadPhase::Running) return;
    info.phase = DownloadPhase::Failed;
    info.failure = why;
  }
};

namespace {

using Item = DownloadService::Item;

Item& ItemOf(gpointer data) {
  return *static_cast<Item*>(data);
}

// A name in the folder that neither a file nor another running download has.
std::string FreeName(const std::string& folder, const std::string& name,
                     const std::set<std::string>& reserved) {
  for (int n = 0;; ++n) {
    std::string candidate = n == 0 ? name : NumberedName(name, n);
    if (!reserved.count(candidate) && !Exists(Join(folder, candidate))) return candidate;
  }
}

// A hidden file of our own in the folder, made now so that no other takes its name.
std::string MakeTemporary(const std::string& folder, int id) {
  for (int n = 0; n < 1000; ++n) {
    std::string path = Join(folder, ".kivo-download-" + std::to_string(getpid()) + "-" +
                                        std::to_string(id) + "-" + std::to_string(n));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

gboolean DecideDestinationCb(WebKitDownload* download, gchar* suggested, gpointer data) {
  Guarded("decide-destination", [&] {
    Item& item = ItemOf(data);
    WebKitURIResponse* response = webkit_download_get_response(download);
    std::string disposition, address;
    if (response) {
      if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response))
        if (const char* h = soup_message_headers_get_one(headers, "Content-Disposition"))
          disposition = h;
      if (const char* uri = webkit_uri_response_get_uri(response)) address = uri;
      const guint64 length = webkit_uri_response_get_content_length(response);
      if (length > 0) item.info.size = static_cast<std::int64_t>(length);
    }
    if (address.empty())
      if (WebKitURIRequest* request = webkit_download_get_request(download))
        address = webkit_uri_request_get_uri(request);
    std::set<std::string> reserved = item.NamesOfOthers();
    item.info.folder = DownloadFolder();
    item.info.name = DownloadName(disposition, suggested ? suggested : "", address);
    if (!item.info.folder.empty()) {
      item.info.name = FreeName(item.info.folder, item.info.name, reserved);
      item.temp = MakeTemporary(item.info.folder, item.info.id);
    }
    if (item.temp.empty()) {
      item.Fail(DownloadFailure::Disk);
      item.cancelAsked = true;
      webkit_download_cancel(download);
      item.Report();
      return;
    }
    // The temporary file is ours: WebKit may write over it.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, item.temp.c_str());
    item.Report();
  });
  return TRUE;
}

void ReceivedCb(WebKitDownload* download, guint64, gpointer data) {
  Guarded("received-data", [&] {
    Item& item = ItemOf(data);
    item.info.received =
        static_cast<std::int64_t>(webkit_download_get_received_data_length(download));
    // One report for all running downloads at a time: the status bar and the download window
    // read every download's progress when they hear of one.
    item.ReportProgress();
  });
}

void FailedCb(WebKitDownload*, GError* error, gpointer data) {
  Guarded("download failed", [&] {
    Item& item = ItemOf(data);
    if (item.info.phase == DownloadPhase::Running) {
      if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
        item.info.phase = DownloadPhase::Cancelled;
      else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK))
        item.Fail(DownloadFailure::Network);
      else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
        item.Fail(DownloadFailure::Disk);
      else
        item.Fail(DownloadFailure::Other);
    }
    item.RemoveTemporary();
    item.Report();
  });
}

// After "failed" too: only a download still running here has really completed.
void FinishedCb(WebKitDownload* download, gpointer data) {
  Guarded("download finished", [&] {
    Item& item = ItemOf(data);
    if (item.info.phase != DownloadPhase::Running) return;
    item.info.received =
        static_cast<std::int64_t>(webkit_download_get_received_data_length(download));
    // WebKit calls a transfer whose connection closed before the announced length complete.
    if (item.info.size > 0 && item.info.received < item.info.size) {
      item.Fail(DownloadFailure::Network);
      item.RemoveTemporary();
      item.Report();
      return;
    }
    item.info.size = item.info.received;
    std::set<std::string> reserved = item.NamesOfOthers();
    // The name chosen at the start may have been taken meanwhile: the next free one then.
    for (int n = 0; n < 10000; ++n) {
      const std::string name = FreeName(item.info.folder, item.info.name, reserved);
      int error = 0;
      if (RenameNoReplace(item.temp, Join(item.info.folder, name), &error)) {
        item.info.name = name;
        item.info.phase = DownloadPhase::Finished;
        break;
      }
      if (error != EEXIST) break;
      reserved.insert(name);
    }
    if (item.info.phase != DownloadPhase::Finished) {
      item.Fail(DownloadFailure::Disk);
      item.RemoveTemporary();
    }
    item.Report();
  });
}

}  // namespace

bool ShouldDownload(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition =
      headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition && IsAttachment(disposition);
}

std::string DownloadFolder() {
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::string folder = desktop && *desktop ? desktop : Join(g_get_home_dir(), "Downloads");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) return "";
  return folder;
}

void DownloadService::StartedCb(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  Guarded("download-started", [&] {
    auto* service = static_cast<DownloadService*>(self);
    auto item = std::make_unique<Item>();
    item->service = service;
    item->download = WEBKIT_DOWNLOAD(g_object_ref(download));
    item->info.id = static_cast<int>(service->m_items.size()) + 1;
    if (WebKitURIRequest* request = webkit_download_get_request(download))
      item->info.name = DownloadName("", "", webkit_uri_request_get_uri(request));
    gpointer data = item.get();
    g_signal_connect(download, "decide-destination", G_CALLBACK(DecideDestinationCb), data);
    g_signal_connect(download, "received-data", G_CALLBACK(ReceivedCb), data);
    g_signal_connect(download, "failed", G_CALLBACK(FailedCb), data);
    g_signal_connect(download, "finished", G_CALLBACK(FinishedCb), data);
    service->m_items.push_back(std::move(item));
    service->m_items.back()->Report();
  });
}

DownloadService::DownloadService(std::function<void(const Download&)> changed)
    : m_changed(std::move(changed)) {
  m_handler = g_signal_connect(SharedWebContext(), "download-started", G_CALLBACK(StartedCb), this);
}

DownloadService::~DownloadService() {
  Settle();
  g_signal_handler_disconnect(SharedWebContext(), m_handler);
  for (auto& item : m_items) {
    g_signal_handlers_disconnect_by_data(item->download, item.get());
    g_object_unref(item->download);
  }
}

std::vector<Download> DownloadService::List() const {
  std::vector<Download> list;
  for (const auto& item : m_items) list.push_back(item->info);
  return list;
}

void DownloadService::Cancel(int id) {
  if (id < 1 || id > static_cast<int>(m_items.size())) return;
  m_items[static_cast<size_t>(id - 1)]->Cancel();
}

bool DownloadService::Open(int id) {
  if (id < 1 || id > static_cast<int>(m_items.size())) return false;
  const Download& d = m_items[static_cast<size_t>(id - 1)]->info;
  return d.phase == DownloadPhase::Finished && LaunchDefault(Join(d.folder, d.name));
}

bool DownloadService::OpenFolder(int id) {
  if (id < 1 || id > static_cast<int>(m_items.size())) return false;
  const Download& d = m_items[static_cast<size_t>(id - 1)]->info;
  return !d.folder.empty() && LaunchDefault(d.folder);
}

void DownloadService::Settle() {
  auto running = [this] {
    for (const auto& item : m_items)
      if (item->info.phase == DownloadPhase::Running) return true;
    return false;
  };
  if (!running()) return;
  for (const auto& item : m_items) item->Cancel();
  const gint64 until = g_get_monotonic_time() + kSettleUs;
  while (running() && g_get_monotonic_time() < until)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10000);
  for (const auto& item : m_items)
    if (item->info.phase != DownloadPhase::Finished) item->RemoveTemporary();
}

}  // namespace kivo::gtk
