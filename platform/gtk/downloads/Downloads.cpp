// Downloads over WebKitDownload: the name and private folder are chosen when the response
// arrives, progress is passed on at most a few times a second, and the file gets its name
// without replacing anything once WebKit has written all of it.
#include "platform/gtk/downloads/Downloads.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "platform/gtk/Guarded.h"
#include "platform/gtk/downloads/DownloadFolder.h"
#include "platform/gtk/downloads/DownloadName.h"
#include "platform/gtk/downloads/Processes.h"
#include "platform/gtk/system/WebContext.h"

namespace kivo::gtk {

namespace {

constexpr gint64 kProgressEveryUs = 250 * 1000;  // four reports a second at most
constexpr gint64 kSettleUs = 5 * G_USEC_PER_SEC;
// How often running downloads look whether their network process still runs.
constexpr guint kWatchMs = 500;
// WebKit's network process, by the name the kernel keeps for it.
constexpr const char* kNetworkProcess = "WebKitNetworkPr";

bool Exists(const std::string& path) {
  return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) ||
         g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// Whether the body comes content-encoded (gzip, br, …): WebKit counts the bytes it decoded,
// while Content-Length counts the encoded ones.
bool IsEncoded(SoupMessageHeaders* headers) {
  const char* encoding = soup_message_headers_get_one(headers, "Content-Encoding");
  return encoding && *encoding && g_ascii_strcasecmp(encoding, "identity") != 0;
}

// The address a download's name may come from. A data: address names nothing and holds the
// whole file, which is not copied for it.
std::string NamingAddress(const char* uri) {
  const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
  return !uri || (scheme && std::strcmp(scheme, "data") == 0) ? "" : uri;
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
  WebKitDownload* download = nullptr;   // our own reference
  Download info;                        // UTF-8 name and folder
  std::unique_ptr<PrivateFolder> part;  // where WebKit writes; null before it is chosen
  bool cancelAsked = false;             // WebKit must be asked only once
  // The network processes that ran when it started, one of which writes it. WebKit says
  // nothing when that one dies, and a download whose process has died must not be touched:
  // WebKit crashes when it is cancelled.
  std::vector<ProcessRun> network;

  void Report() {
    service->m_reportedUs = g_get_monotonic_time();
    service->m_changed(info);
  }
  void Cancel() {
    if (info.phase != DownloadPhase::Running || cancelAsked || LostItsProcess()) return;
    cancelAsked = true;
    webkit_download_cancel(download);
  }
  // A running download whose network process has died fails here and now (it is known to be
  // lost only when none of them runs, so that another one's end does not fail it).
  bool LostItsProcess() {
    if (info.phase != DownloadPhase::Running || network.empty()) return false;
    for (const ProcessRun& run : network)
      if (Runs(run)) return false;
    Fail(DownloadFailure::Network);
    RemoveTemporary();
    Report();
    return true;
  }
  void ReportProgress() {
    if (g_get_monotonic_time() - service->m_reportedUs >= kProgressEveryUs) Report();
  }
  void RemoveTemporary() { part.reset(); }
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

gboolean DecideDestinationCb(WebKitDownload* download, gchar* suggested, gpointer data) {
  Guarded("decide-destination", [&] {
    Item& item = ItemOf(data);
    WebKitURIResponse* response = webkit_download_get_response(download);
    std::string disposition, address;
    const char* uri = nullptr;
    if (response) {
      bool encoded = false;
      if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
        if (const char* h = soup_message_headers_get_one(headers, "Content-Disposition"))
          disposition = HeaderBytes(h);
        encoded = IsEncoded(headers);
      }
      uri = webkit_uri_response_get_uri(response);
      address = NamingAddress(uri);
      // The size of an encoded body is known once it has all arrived.
      const guint64 length = webkit_uri_response_get_content_length(response);
      if (length > 0 && !encoded) item.info.size = static_cast<std::int64_t>(length);
    }
    if (!uri)
      if (WebKitURIRequest* request = webkit_download_get_request(download))
        address = NamingAddress(webkit_uri_request_get_uri(request));
    std::set<std::string> reserved = item.NamesOfOthers();
    item.info.folder = DownloadFolder();
    item.info.name = DownloadName(disposition, suggested ? suggested : "", address);
    if (!item.info.folder.empty()) {
      item.info.name = FreeName(item.info.folder, item.info.name, reserved);
      item.part = PrivateFolder::Make(item.info.folder);
    }
    if (!item.part) {
      item.Fail(DownloadFailure::Disk);
      item.cancelAsked = true;
      webkit_download_cancel(download);
      item.Report();
      return;
    }
    // The private folder is empty: nothing there is WebKit's to replace.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, item.part->FilePath().c_str());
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
    if (!item.part || (item.info.size > 0 && item.info.received < item.info.size)) {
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
      if (item.part->MoveOut(name)) {
        item.info.name = name;
        item.info.phase = DownloadPhase::Finished;
        break;
      }
      if (errno != EEXIST) break;
      reserved.insert(name);
    }
    if (item.info.phase != DownloadPhase::Finished) item.Fail(DownloadFailure::Disk);
    item.RemoveTemporary();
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

namespace {

std::string DownloadFolderPath() {
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::string folder = desktop && *desktop ? desktop : Join(g_get_home_dir(), "Downloads");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string DownloadFolder() {
  std::string folder = DownloadFolderPath();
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
      item->info.name = DownloadName("", "", NamingAddress(webkit_uri_request_get_uri(request)));
    item->network = Descendants(kNetworkProcess);
    if (!service->m_watch) service->m_watch = g_timeout_add(kWatchMs, WatchCb, service);
    gpointer data = item.get();
    g_signal_connect(download, "decide-destination", G_CALLBACK(DecideDestinationCb), data);
    g_signal_connect(download, "received-data", G_CALLBACK(ReceivedCb), data);
    g_signal_connect(download, "failed", G_CALLBACK(FailedCb), data);
    g_signal_connect(download, "finished", G_CALLBACK(FinishedCb), data);
    service->m_items.push_back(std::move(item));
    service->m_items.back()->Report();
  });
}

gboolean DownloadService::WatchCb(gpointer self) {
  auto* service = static_cast<DownloadService*>(self);
  bool running = false;
  Guarded("download watch", [&] {
    for (auto& item : service->m_items)
      running = (!item->LostItsProcess() && item->info.phase == DownloadPhase::Running) || running;
  });
  if (running) return G_SOURCE_CONTINUE;
  service->m_watch = 0;
  return G_SOURCE_REMOVE;
}

DownloadService::DownloadService(std::function<void(const Download&)> changed)
    : m_changed(std::move(changed)) {
  m_handler = g_signal_connect(SharedWebContext(), "download-started", G_CALLBACK(StartedCb), this);
  // What an earlier run left is removed off the GUI thread: the folder may be large or slow.
  m_sweep = std::thread([] { SweepLeftovers(DownloadFolderPath()); });
}

DownloadService::~DownloadService() {
  m_sweep.join();
  Settle();
  if (m_watch) g_source_remove(m_watch);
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
