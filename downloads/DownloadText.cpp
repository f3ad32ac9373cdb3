// Download texts.
#include "downloads/DownloadText.h"

#include <algorithm>
#include <cstdio>

namespace kivo {

std::string SizeText(std::int64_t bytes) {
  if (bytes < 0) bytes = 0;
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  // This first division already makes kilobytes, so unit 0 stands for KB: 1536 bytes give 1.5 and
  // read "1.5 KB". The loop stops at unit 3, the table's last entry, so larger values stay in TB.
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  // 1023.96 KB would print as "1024.0 KB": the next unit reads better.
  while (value >= 1023.95 && unit < 3) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string ProgressText(const Download& d) {
  // A size of zero or less counts as unknown; leaving here also keeps the next line from dividing
  // by zero.
  if (d.size <= 0) return SizeText(d.received);
  // Multiplied before the whole-number division, which rounds down: 999 of 1000 bytes read 99%,
  // not 100%. More bytes than the announced size still read 100%.
  const std::int64_t percent = std::clamp<std::int64_t>(d.received * 100 / d.size, 0, 100);
  return std::to_string(percent) + "%，" + SizeText(d.received) + " / " + SizeText(d.size);
}

std::string FailureText(DownloadFailure failure) {
  switch (failure) {
    case DownloadFailure::Network: return "网络连接中断";
    case DownloadFailure::Disk: return "无法写入下载文件夹";
    case DownloadFailure::None:
    case DownloadFailure::Other: break;
  }
  // None and Other share this text.
  return "未知错误";
}

std::string StatusLine(const Download& d) {
  switch (d.phase) {
    case DownloadPhase::Running: return "正在下载 " + d.name + "（" + ProgressText(d) + "）";
    case DownloadPhase::Finished: return "下载完成：" + d.name;
    case DownloadPhase::Failed: return "下载失败：" + d.name + "（" + FailureText(d.failure) + "）";
    case DownloadPhase::Cancelled: return "下载已取消：" + d.name;
  }
  return "";
}

std::string StateLine(const Download& d) {
  switch (d.phase) {
    case DownloadPhase::Running: return "正在下载（" + ProgressText(d) + "）";
    case DownloadPhase::Finished: return SizeText(d.size) + "，已完成";
    case DownloadPhase::Failed: return "下载失败（" + FailureText(d.failure) + "）";
    case DownloadPhase::Cancelled: return "已取消";
  }
  return "";
}

}  // namespace kivo
