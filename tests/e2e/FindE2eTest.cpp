// The find bar end to end: real keys into the real program, WebKit's own find controller on a
// fixture page, what the bar then shows.
#include "tabs/TabSet.h"
#include "tests/e2e/LiveProgram.h"
#include "tests/support/PageScript.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

// The longest the window's own thread went without running a 10 ms timer: how long the window
// did not answer. The test's own waits for xdotool are left out.
class StallMeter {
 public:
  StallMeter() {
    m_tick = Glib::signal_timeout().connect(
        [this] {
          const gint64 now = g_get_monotonic_time();
          m_largestMs = std::max(m_largestMs, (now - m_last) / 1000);
          m_last = now;
          return true;
        },
        10);
  }
  ~StallMeter() { m_tick.disconnect(); }
  void Xdo(const std::string& args) {
    kivo::test::Xdo(args);
    m_last = g_get_monotonic_time();
  }
  gint64 LargestMs() const { return m_largestMs; }

 private:
  sigc::connection m_tick;
  gint64 m_last = g_get_monotonic_time();
  gint64 m_largestMs = 0;
};

class FindE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }

  Gtk::Widget* Bar(LiveProgram& live) { return live.Widget("FindBar"); }
  Gtk::Entry* Entry(LiveProgram& live) {
    return dynamic_cast<Gtk::Entry*>(live.Widget("FindEntry"));
  }
  std::string Count(LiveProgram& live) {
    auto* l = dynamic_cast<Gtk::Label*>(live.Widget("FindCount"));
    return l ? std::string(l->get_text()) : "?";
  }
  bool Shown(LiveProgram& live) { return Bar(live) && Bar(live)->get_mapped(); }
  bool EntryIsRed(LiveProgram& live) {
    return Entry(live)->get_style_context()->has_class("nomatch");
  }
  // The web view the page area shows, and whether it has the keyboard focus.
  Gtk::Widget* PageInFront(LiveProgram& live) {
    auto* stack = dynamic_cast<Gtk::Stack*>(live.Widget(mw8::超文本浏览框1)->get_parent());
    return stack ? stack->get_visible_child() : nullptr;
  }
  bool PageHasFocus(LiveProgram& live) {
    Gtk::Widget* page = PageInFront(live);
    return page && page->has_focus();
  }
  // Where the window's controls lie, to see that the bar moves none of them.
  std::string Places(LiveProgram& live) {
    std::string s;
    Gtk::Widget* client = live.Widget(mw8::编辑框1)->get_parent();
    for (const char* name :
         {mw8::编辑框1, mw8::图形按钮1, mw8::高级选择夹1, mw8::图形按钮6, mw8::状态条1}) {
      const Gdk::Rectangle r = RectIn(*live.Widget(name), *client);
      s += std::string(name) + " " + std::to_string(r.get_x()) + "," + std::to_string(r.get_y()) +
           " " + std::to_string(r.get_width()) + "x" + std::to_string(r.get_height()) + "; ";
    }
    const Gdk::Rectangle page = RectIn(*PageInFront(live), *client);
    return s + "page " + std::to_string(page.get_x()) + "," + std::to_string(page.get_y()) + " " +
           std::to_string(page.get_width()) + "x" + std::to_string(page.get_height());
  }
  void OpenBarOn(LiveProgram& live) {
    ClickCentre(*PageInFront(live));
    Xdo("key --clearmodifiers ctrl+f");
    ASSERT_TRUE(WaitFor([&] { return Shown(live) && Entry(live)->has_focus(); }));
  }
  PageServer server;
};

TEST_F(FindE2e, TheBarCountsTheMatchesStepsThroughThemAndWraps) {
  LiveProgram live({server.Url("/find.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Find page"));
    const std::string before = Places(live);
    OpenBarOn(live);
    EXPECT_EQ(Places(live), before);
    // Over the page area, at its top right.
    Gtk::Widget* client = live.Widget(mw8::编辑框1)->get_parent();
    const Gdk::Rectangle page = RectIn(*PageInFront(live), *client);
    EXPECT_TRUE(WaitFor([&] { return RectIn(*Bar(live), *client).get_y() == page.get_y(); }));
    const Gdk::Rectangle bar = RectIn(*Bar(live), *client);
    EXPECT_EQ(bar.get_y(), page.get_y());
    EXPECT_GE(bar.get_x(), page.get_x());
    EXPECT_LE(bar.get_x() + bar.get_width(), page.get_x() + page.get_width());

    // What a screen reader reads for the entry and the close button.
    for (auto [name, read] : {std::pair{"FindEntry", "查找"},
                              {"FindClose", "关闭查找栏"},
                              {"FindNext", "下一个"},
                              {"FindPrevious", "上一个"}})
      EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(live.Widget(name)->gobj())), read);
    Xdo("type --delay 20 apple");
    ASSERT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    EXPECT_FALSE(EntryIsRed(live));
    Screenshot("find-bar.png");
    // Each key, or button, and the count it leads to: Enter forward, Shift+Enter back, F3 and
    // Shift+F3 the same from anywhere, wrapping at both ends.
    const struct {
      const char* key;  // for xdotool, or a button of the bar
      const char* count;
    } steps[] = {{"Return", "2/5"},   {"Return", "3/5"},       {"shift+Return", "2/5"},
                 {"FindNext", "3/5"}, {"FindNext", "4/5"},     {"Return", "5/5"},
                 {"Return", "1/5"},   {"shift+Return", "5/5"}, {"FindPrevious", "4/5"},
                 {"F3", "5/5"},       {"shift+F3", "4/5"},     {"F3", "5/5"},
                 {"F3", "1/5"}};
    for (const auto& s : steps) {
      SCOPED_TRACE(s.key);
      if (std::string(s.key).rfind("Find", 0) == 0)
        ClickCentre(*live.Widget(s.key));
      else
        Xdo(std::string("key --clearmodifiers ") + s.key);
      EXPECT_TRUE(WaitFor([&] { return Count(live) == s.count; })) << Count(live);
    }
    // Chinese text, and no match: the entry turns red until there is one again.
    Entry(live)->set_text("苹果");
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/2"; })) << Count(live);
    Xdo("type --delay 20 zz");
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "无匹配"; })) << Count(live);
    EXPECT_TRUE(EntryIsRed(live));
    Screenshot("find-bar-no-match.png");
    Entry(live)->set_text("APPLE");
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    EXPECT_FALSE(EntryIsRed(live));
    // Esc closes it and the page has the keyboard again; so does the close button.
    Xdo("key --clearmodifiers Escape");
    EXPECT_TRUE(WaitFor([&] { return !Shown(live); }));
    EXPECT_TRUE(WaitFor([&] { return PageHasFocus(live); }));
    EXPECT_EQ(Places(live), before);
    Xdo("key --clearmodifiers F3");  // shown again, with the same text found again
    ASSERT_TRUE(WaitFor([&] { return Shown(live) && Entry(live)->has_focus(); }));
    EXPECT_EQ(std::string(Entry(live)->get_text()), "APPLE");
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    // Another page in the tab: the bar, still shown, finds in it.
    live.TypeAddress(server.Url("/b.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page B"));
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "无匹配"; })) << Count(live);
    ClickCentre(*live.Widget(mw8::图形按钮4));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Find page"));
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    EXPECT_TRUE(Shown(live));
    ClickCentre(*live.Widget("FindClose"));
    EXPECT_TRUE(WaitFor([&] { return !Shown(live); }));
    EXPECT_TRUE(WaitFor([&] { return PageHasFocus(live); }));
  });
}

TEST_F(FindE2e, EachTabKeepsItsOwnFindText) {
  LiveProgram live({server.Url("/find.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Find page"));
    OpenBarOn(live);
    Xdo("type --delay 20 apple");
    ASSERT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    // A second tab on the same page: its bar starts empty.
    Xdo("key --clearmodifiers ctrl+t");
    ASSERT_TRUE(WaitFor([&] { return live.Prog().globals.BrowserList.Length() == 2; }));
    live.TypeAddress(server.Url("/find.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), "Find page"));
    OpenBarOn(live);
    EXPECT_EQ(std::string(Entry(live)->get_text()), "");
    EXPECT_EQ(Count(live), "");
    Xdo("type --delay 20 tart");
    ASSERT_TRUE(WaitFor([&] { return Count(live) == "1/1"; })) << Count(live);
    // The bar follows the tab in front, with that tab's text and matches.
    const struct {
      int tab;
      const char* text;
      const char* count;
    } tabs[] = {{0, "apple", "1/5"}, {1, "tart", "1/1"}, {0, "apple", "1/5"}};
    for (const auto& t : tabs) {
      SCOPED_TRACE(t.tab);
      Click(*live.Widget(mw8::高级选择夹1), 143 * t.tab + 60, 12);
      ASSERT_TRUE(WaitFor(
          [&] { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)) == t.tab; }));
      EXPECT_TRUE(WaitFor([&] { return std::string(Entry(live)->get_text()) == t.text; }))
          << std::string(Entry(live)->get_text());
      EXPECT_TRUE(WaitFor([&] { return Count(live) == t.count; })) << Count(live);
      EXPECT_TRUE(Shown(live));
    }
    // Hidden in one tab, the text is still that tab's when it opens again in the other. (A
    // tab chosen gives its page the focus; Esc is the bar's own key.)
    ClickCentre(*Entry(live));
    Xdo("key --clearmodifiers Escape");
    EXPECT_TRUE(WaitFor([&] { return !Shown(live); }));
    Click(*live.Widget(mw8::高级选择夹1), 143 + 60, 12);
    ASSERT_TRUE(
        WaitFor([&] { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)) == 1; }));
    Pump(300);
    Xdo("key --clearmodifiers ctrl+f");
    ASSERT_TRUE(WaitFor([&] { return Shown(live); }));
    EXPECT_EQ(std::string(Entry(live)->get_text()), "tart");
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/1"; })) << Count(live);
    // Closing the tab in front: the bar finds in the one that comes in front instead.
    CloseCurrentTab(live.Prog());
    EXPECT_TRUE(WaitFor([&] { return std::string(Entry(live)->get_text()) == "apple"; }));
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
  });
}

// A 2.5 MB contents page with 57000 matches, typed into at 150 ms a key: the first match
// comes soon after the last key, the count stops at its cap, the window answers all along,
// and an address typed while the page is searched loads.
TEST_F(FindE2e, ALongPageIsSearchedWithoutHoldingUpTheWindowOrTheNextPage) {
  LiveProgram live({server.Url("/find-long.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Long contents", 30000));
    OpenBarOn(live);
    // Which match the page has selected: its text, and the entry it lies in.
    auto selected = [&] {
      return PageScriptResult(PageInFront(live),
                              "var s = getSelection(), e = s.anchorNode.parentNode.closest('li');"
                              "s.toString() + ' in ' + s.anchorNode.parentNode.tagName + ' of ' +"
                              "(e ? e.firstChild.textContent : '?')",
                              10000);
    };
    StallMeter meter;
    for (const char* key : {"m", "o", "d", "u", "l", "e"}) {
      meter.Xdo(std::string("type ") + key);
      Pump(150);
    }
    const auto typed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return Count(live).rfind("1/", 0) == 0; })) << Count(live);
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/1000+"; })) << Count(live);
    const auto counted = std::chrono::steady_clock::now();
    const std::string first = selected();
    EXPECT_EQ(first.rfind("module in ", 0), 0u) << first;
    Pump(2000);  // the matches are highlighted after the count
    Screenshot("find-long-page.png");
    const auto ms = [&](auto t) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(t - typed).count();
    };
    std::cout << "first match " << ms(shown) << " ms after the last key, count " << ms(counted)
              << " ms; the window's largest stall " << meter.LargestMs() << " ms" << std::endl;
    EXPECT_LE(meter.LargestMs(), 1000);
    // The match the bar counts is the one the page shows, also once highlighted; a step back
    // past the first shows the count alone, as the place past the cap is not known.
    EXPECT_EQ(selected(), first) << "the highlights moved the match shown";
    const struct {
      const char* key;
      const char* count;
      bool first;  // the first match selected again
    } steps[] = {{"Return", "2/1000+", false},
                 {"shift+Return", "1/1000+", true},
                 {"shift+Return", "1000+", false}};
    for (const auto& s : steps) {
      SCOPED_TRACE(s.key);
      Xdo(std::string("key --clearmodifiers ") + s.key);
      EXPECT_TRUE(WaitFor([&] { return Count(live) == s.count; })) << Count(live);
      EXPECT_EQ(selected() == first, s.first) << selected();
    }
    // Another text, and at once an address typed: the page comes while that text is searched.
    Xdo("key --clearmodifiers ctrl+a");
    Xdo("type --delay 150 classes");
    const auto asked = std::chrono::steady_clock::now();
    live.TypeAddress(server.Url("/b.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Page B", 5000));
    std::cout << "the address typed loaded in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - asked)
                     .count()
              << " ms" << std::endl;
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "无匹配"; })) << Count(live);
  });
}

// The count is the page's: a new page clears it as soon as it shows, and the bar opened again
// over another page never shows the last page's count.
TEST_F(FindE2e, TheCountStartsAgainOnANewPage) {
  LiveProgram live({server.Url("/find.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Find page"));
    OpenBarOn(live);
    Xdo("type --delay 20 apple");
    ASSERT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    // A page that takes seconds to come: from its first part on, the old count has gone.
    live.TypeAddress(server.Url("/slow.html?ms=8000"));
    EXPECT_TRUE(WaitFor([&] { return Count(live) != "1/5"; })) << Count(live);
    EXPECT_EQ(Count(live), "");
    EXPECT_NE(U8(live.P().boxes.Title(live.Box(1))), "Slow page") << "the load has finished";
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Slow page", 30000));
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "无匹配"; })) << Count(live);
    // Hidden over one page, opened again over the next: it starts from nothing there.
    live.TypeAddress(server.Url("/find.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Find page"));
    ClickCentre(*PageInFront(live));
    Xdo("key --clearmodifiers ctrl+f");
    ASSERT_TRUE(WaitFor([&] { return Shown(live); }));
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "1/5"; })) << Count(live);
    Xdo("key --clearmodifiers Escape");
    ASSERT_TRUE(WaitFor([&] { return !Shown(live); }));
    live.TypeAddress(server.Url("/a.html"));
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    ClickCentre(*PageInFront(live));
    Xdo("key --clearmodifiers ctrl+f");
    ASSERT_TRUE(WaitFor([&] { return Shown(live); }));
    EXPECT_NE(Count(live), "1/5");
    EXPECT_TRUE(WaitFor([&] { return Count(live) == "无匹配"; })) << Count(live);
  });
}

// The count takes in what the page's own find goes through: the page's frames, and a page
// without a body, which WebKit then counts itself.
TEST_F(FindE2e, TheCountTakesInFramesAndPagesWithoutABody) {
  const struct {
    const char* path;
    const char* title;
    const char* count;
  } pages[] = {{"/find-frame.html", "Find frame", "1/6"}, {"/find.svg", "Find picture", "1/2"}};
  LiveProgram live({server.Url("/a.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Page A"));
    for (const auto& page : pages) {
      SCOPED_TRACE(page.path);
      live.TypeAddress(server.Url(page.path));
      ASSERT_TRUE(live.WaitForTitle(live.Box(1), page.title));
      Pump(500);  // the frame's page too
      OpenBarOn(live);
      Entry(live)->set_text("apple");
      EXPECT_TRUE(WaitFor([&] { return Count(live) == page.count; })) << Count(live);
      Xdo("key --clearmodifiers Escape");
      ASSERT_TRUE(WaitFor([&] { return !Shown(live); }));
    }
  });
}

}  // namespace
}  // namespace kivo::test
