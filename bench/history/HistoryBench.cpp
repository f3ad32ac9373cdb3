// The history's figures for the benchmark (bench/history_rows.py): a store of 100,000 pages with
// Chinese and Latin titles, the query of each key of typed words timed through the real port,
// and the longest the window's loop waits while visits are recorded beside another copy that
// writes too. Prints one "name value" line per figure, in milliseconds.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "history/Pinyin.h"
#include "platform/gtk/Convert.h"
#include "platform/gtk/history/HistoryFile.h"
#include "platform/gtk/history/HistoryPort.h"
#include "platform/gtk/history/HistoryStore.h"

namespace {

using namespace kivo;
using Clock = std::chrono::steady_clock;

// Builds a large history in a temporary folder and times the real history code against it. Fill
// writes the pages straight through a HistoryStore; a HistoryPort then opens the same file, and
// its Find and Recent are timed for each prefix of the typed texts. Last, a second thread writes
// through a connection of its own while the main thread records visits and turns the GLib loop.
// The port must be ready before the first query, and it is gone before the folder is removed. The
// exit code is 1 without a folder, 2 when the port is not ready in time and 3 when the removal
// fails.
double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

const char* kChinese[] = {"新闻", "百度", "天气", "视频", "音乐", "地图", "购物", "小说", "游戏",
                          "体育", "财经", "科技", "教育", "旅游", "汽车", "房产", "健康", "美食",
                          "招聘", "电影", "直播", "论坛", "图片", "翻译", "邮箱", "银行", "股票",
                          "手机", "电脑", "软件", "下载", "学习", "考试", "菜谱", "医院", "政府"};
const char* kLatin[] = {"python", "dataclass", "github",   "wiki",   "docs",    "news",
                        "video",  "music",     "cloud",    "search", "weather", "map",
                        "mail",   "shop",      "book",     "game",   "linux",   "debian",
                        "kernel", "release",   "tutorial", "api"};

// 100,000 pages, half with Chinese titles, half Latin, visited 1 to 30 times in 80 days.
void Fill(const std::string& path, int count) {
  gtk::OpenedHistory opened = gtk::OpenHistoryFile(path);
  gtk::HistoryStore store(opened.db);
  // A fixed seed, so the drawn titles and addresses repeat from run to run and figures can be
  // compared; the visit counts come from SQLite's own random().
  std::mt19937 random(25);
  // The list is taken by reference to stay an array: passed by value it would decay to a pointer,
  // which std::size does not accept.
  auto pick = [&](auto& list) { return std::string(list[random() % std::size(list)]); };
  const long long now = time(nullptr);
  // One transaction spans the whole fill, so the pages are not committed one by one.
  store.Begin();
  for (int i = 0; i < count; ++i) {
    std::string title;
    if (i % 2) {
      // The word count n is drawn once, in the loop's first part, and gives 2 to 5 words; drawn in
      // the condition, it would change at each step.
      for (int k = 0, n = 2 + static_cast<int>(random() % 4); k < n; ++k) title += pick(kChinese);
      title += '_';
      title += pick(kChinese);
      title += "网";
    } else {
      for (int k = 0, n = 2 + static_cast<int>(random() % 5); k < n; ++k)
        title.append(k ? " " : "").append(pick(kLatin));
    }
    // The page number i in the path keeps the addresses distinct, whatever the random parts
    // repeat. With 100,000 pages, the 5,000 sites get about 20 pages each.
    const std::string address = "https://www.site" + std::to_string(random() % 5000) + ".example/" +
                                pick(kLatin) + "/" + std::to_string(i) +
                                "?id=" + std::to_string(random() % 1000000);
    // The store is given UTF-8 as it stands, while ReadingsOf is given the converted text.
    const std::string readings = ReadingsOf(gtk::FromUtf8(title));
    store.RecordVisit(address, title, readings,
                      now - static_cast<long long>(random() % (80 * 86400)));
  }
  store.Commit();
  // Visited 1 to 30 times each.
  sqlite3_exec(opened.db, "UPDATE pages SET visits = 1 + abs(random()) % 30", nullptr, nullptr,
               nullptr);
}

// Turns the loop without blocking and sleeps a millisecond only when nothing was dispatched. The
// last call of done() decides, so a condition met just as the time runs out still counts.
bool LoopUntil(const std::function<bool()>& done, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done() && Clock::now() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  return done();
}

// Splits at spaces before converting, which cannot cut a character, as no byte of a longer UTF-8
// character equals a space. Repeated or trailing spaces give no empty word: "python d" yields two
// words, "python " one.
std::vector<std::string> Words(const std::string& typed) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < typed.size()) {
    // Without a further space, find gives npos, and min turns that into the end of the text.
    const size_t space = std::min(typed.find(' ', at), typed.size());
    if (space > at) words.push_back(gtk::FromUtf8(typed.substr(at, space - at)));
    at = space + 1;
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  // A writable array, because mkdtemp puts the real name in place of the X's.
  char folder[] = "/tmp/kivo-history-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string path = std::string(folder) + "/history.sqlite";
  Fill(path, count);
  {
    // The enclosing block ends the port's life before the folder is deleted below.
    gtk::HistoryPort port(path);
    port.Start();
    if (!LoopUntil([&] { return port.Ready(); }, 120000)) return 2;
    // Each key of each typed text: its words as the bar would hand them over.
    const char* typed[] = {
        "xinwen", "bd",   "baidu", "新闻", "python dataclass", "tianqi yubao", "github linux",
        "天气",   "yyzb", "wiki",  "zzq",  "debian kernel",    "sp",           "shipin zhibo",
        "mail"};
    std::vector<double> took;
    for (const char* text : typed) {
      const std::string t = text;
      for (size_t n = 1; n <= t.size(); ++n) {
        // Skips a cut that would split a character: a next byte of the form 10xxxxxx continues the
        // one before. The six bytes of "新闻" are thus asked at n = 3 and n = 6 only.
        if (n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
          continue;  // inside a character
        const auto asked = Clock::now();
        port.Find(Words(t.substr(0, n)), 8);
        took.push_back(Ms(Clock::now() - asked));
      }
    }
    // Sorted so that the middle and the last element are the median and the maximum; the texts
    // above give 99 keys, so the median is element 49.
    std::sort(took.begin(), took.end());
    std::printf("query_median %.2f\nquery_max %.2f\nquery_keys %zu\n", took[took.size() / 2],
                took.back(), took.size());
    // The history window: its newest 200 rows, and filtered by the same keys.
    auto asked = Clock::now();
    port.Recent({}, 200);
    std::printf("recent_all %.2f\n", Ms(Clock::now() - asked));
    double slowest = 0;
    for (const char* text : typed) {
      const std::string t = text;
      for (size_t n = 1; n <= t.size(); ++n) {
        if (n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) continue;
        asked = Clock::now();
        port.Recent(Words(t.substr(0, n)), 200);
        slowest = std::max(slowest, Ms(Clock::now() - asked));
      }
    }
    std::printf("recent_filter_max %.2f\n", slowest);

    // Recording: a visit every 4 ms from the loop while another copy writes its own.
    std::atomic<bool> stop{false};
    // Opens the file for itself, so its writes compete with the port's as another running copy's
    // would. It uses path and stop by reference, which is sound only because it is joined before
    // either goes away.
    std::thread other([&] {
      gtk::OpenedHistory opened = gtk::OpenHistoryFile(path);
      gtk::HistoryStore store(opened.db);
      for (int i = 0; !stop; ++i) {
        store.Begin();
        store.RecordVisit("https://other.example/" + std::to_string(i), "另一个 copy", "lingyige",
                          time(nullptr));
        store.Commit();
        g_usleep(3000);
      }
    });
    double longestCall = 0, longestGap = 0;
    auto last = Clock::now();
    int recorded = 0;
    while (recorded < 500) {
      g_main_context_iteration(nullptr, FALSE);
      const auto now = Clock::now();
      // Covers only the loop's iteration just above, since last is taken again after the sleep:
      // neither the pause of 4 ms nor the recording call counts as a gap.
      longestGap = std::max(longestGap, Ms(now - last));
      const auto start = Clock::now();
      const std::string title = gtk::FromUtf8("记录 " + std::to_string(recorded) + " 新闻");
      port.RecordVisit("https://record.example/" + std::to_string(recorded), title,
                       ReadingsOf(title));
      // Includes converting the title and working out its readings, as start is taken before both.
      longestCall = std::max(longestCall, Ms(Clock::now() - start));
      ++recorded;
      g_usleep(4000);
      last = Clock::now();
    }
    // Must come before the join, which would otherwise wait forever: the thread's loop ends only
    // on this flag.
    stop = true;
    other.join();
    std::printf("record_call_max %.2f\nrecord_loop_gap_max %.2f\n", longestCall, longestGap);
  }
  const std::string cleanup = std::string("rm -rf ") + folder;
  return std::system(cleanup.c_str()) == 0 ? 0 : 3;
}
