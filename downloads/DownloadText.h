// What the user reads about a download: its size, its progress, the status bar's line and the
// download window's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Downloads.h"

namespace kivo {

// "512 B", "1.2 KB", "2.6 MB", "1.0 GB": one decimal from a kilobyte (1024 bytes) on.
std::string SizeText(std::int64_t bytes);

// "45%，1.2 MB / 2.6 MB"; only what has arrived ("1.2 MB") while the size is unknown.
std::string ProgressText(const Download& d);

// Why it failed, in a few words.
std::string FailureText(DownloadFailure failure);

// The status bar: "正在下载 报告.pdf（45%，1.2 MB / 2.6 MB）", "下载完成：报告.pdf",
// "下载失败：报告.pdf（网络连接中断）", "下载已取消：报告.pdf".
std::string StatusLine(const Download& d);

// The download window's line under the name: its state, progress or size.
std::string StateLine(const Download& d);

}  // namespace kivo
