// The main window's events and properties with real input: resizing, picture buttons, the
// menu, and the address bar's keys, focus and click-select.
#include <algorithm>
#include <stdexcept>

#include "platform/gtk/widgets/ClientArea.h"
#include "tests/windows/GuiHarness.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

// Drives the real main window with real pointer and key input and checks the sizes, events and
// property values that come back. A test makes its own platform, binds handlers that write into
// local variables, and hands a script to Scripted before Run starts, so the first events are
// recorded as well. The script acts on the window, waits for the effect, then compares the
// platform's properties with what the GTK widgets show. Run must end with 0, except in the last
// test, where there is no window to show.
constexpr const char* kMain = mw8::kName;

// control: its UTF-8 name, as this source spells it.
ComponentRef Ref(Platform& p, const std::string& control) {
  // Find takes the control name in the Gb encoding, whereas FindWidget takes the UTF-8 name
  // unchanged. An empty name stands for the window itself.
  return p.windows.Find(kMain, Gb(control));
}

TEST(MainWindow, ResizeRaisesResizedAndKeepsTheStatusBarAtTheBottom) {
  auto p = MakePlatform();
  std::vector<std::pair<int, int>> seen;  // window size as each Resized handler saw it
  // Bound before Run so that the very first sizing is recorded. The size is read through the
  // properties inside the handler, which proves they are already up to date when the event
  // arrives.
  p->windows.Bind(kMain, "", Event::Resized, [&](const EventArgs&) {
    const ComponentRef w = Ref(*p, "");
    seen.emplace_back(p->windows.GetInt(w, Prop::Width), p->windows.GetInt(w, Prop::Height));
  });
  Scripted s(*p, kMain, [&] {
    ASSERT_FALSE(seen.empty()) << "no Resized when the window first took its size";
    EXPECT_EQ(seen.front(), std::make_pair(779, 474));
    const ComponentRef w = Ref(*p, "");
    Gtk::Widget* status = FindWidget(kMain, mw8::状态条1);
    ASSERT_NE(status, nullptr);
    // The status bar's parent serves as the client area; positions below are measured against it,
    // not against the outer window.
    Gtk::Widget* client = status->get_parent();
    // One growth, one shrink, then back to the starting size, so the layout has to follow in both
    // directions.
    const struct { int width, height; } sizes[] = {{1000, 700}, {600, 400}, {779, 474}};
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
      // Remembered so that an entry left over from the previous size cannot satisfy the wait
      // below.
      const size_t before = seen.size();
      // Width and height are two separate writes, so an event may report the new width with the
      // old height. That is why the check below looks at the last entry and not at the number of
      // events.
      p->windows.SetInt(w, Prop::Width, size.width);
      p->windows.SetInt(w, Prop::Height, size.height);
      // The properties hold the outer size, which is 8 wider and 32 higher than the client area:
      // 1000x700 outside leaves 992x668 inside.
      ASSERT_TRUE(WaitFor([&] {
        return client->get_allocated_width() == size.width - 8 &&
               client->get_allocated_height() == size.height - 32;
      }));
      // A wait of its own, because the widget's allocation and the handler's record need not
      // appear at the same moment.
      EXPECT_TRUE(WaitFor([&] {
        return seen.size() > before && seen.back() == std::make_pair(size.width, size.height);
      })) << (seen.empty() ? 0 : seen.back().first)
          << "x" << (seen.empty() ? 0 : seen.back().second);
      EXPECT_EQ(p->windows.GetInt(w, Prop::Width), size.width);
      EXPECT_EQ(p->windows.GetInt(w, Prop::Height), size.height);
      const Gdk::Rectangle r = RectIn(*status, *client);
      EXPECT_EQ(r.get_x(), 0);
      // The bar is 20 high and ends at the bottom of the client area: with an outer height of 700
      // it starts at 700 - 32 - 20 = 648.
      EXPECT_EQ(r.get_y(), size.height - 32 - 20);
      EXPECT_EQ(r.get_width(), size.width - 8);
      EXPECT_EQ(r.get_height(), 20);
    }
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(MainWindow, MaximizeRaisesResizedWithTheNewSize) {
  auto p = MakePlatform();
  std::vector<std::pair<int, int>> seen;
  p->windows.Bind(kMain, "", Event::Resized, [&](const EventArgs&) {
    const ComponentRef w = Ref(*p, "");
    seen.emplace_back(p->windows.GetInt(w, Prop::Width), p->windows.GetInt(w, Prop::Height));
  });
  Scripted s(*p, kMain, [&] {
    p->windows.Maximize(Ref(*p, ""));
    auto* window = dynamic_cast<Gtk::Window*>(FindWidget(kMain, mw8::kName));
    // The window manager carries out the request later, so the state has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return window->is_maximized(); }));
    const int screenW = window->get_screen()->get_width();
    // The Resized with the new size comes once GTK has allocated it.
    EXPECT_TRUE(WaitFor([&] {
      // Width is the outer one, 8 more than the client area, so a client area as wide as the
      // screen reports screenW + 8. The height just has to exceed the starting 474.
      return !seen.empty() && seen.back().first == screenW + 8 && seen.back().second > 474;
    })) << "the client area spans the screen";
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(MainWindow, ControlGeometryFollowsTheHandlers) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    Gtk::Widget* edit = FindWidget(kMain, mw8::编辑框1);
    Gtk::Widget* view = FindWidget(kMain, mw8::超文本浏览框1);
    const ComponentRef e = Ref(*p, mw8::编辑框1), b = Ref(*p, mw8::超文本浏览框1);
    p->windows.SetInt(e, Prop::Width, 300);
    p->windows.SetInt(e, Prop::Left, 240);
    p->windows.SetInt(b, Prop::Width, 700);
    p->windows.SetInt(b, Prop::Height, 300);
    // Properties read back at once, before GTK has laid anything out; the widgets themselves are
    // checked after a wait.
    EXPECT_EQ(p->windows.GetInt(e, Prop::Width), 300);
    EXPECT_EQ(p->windows.GetInt(e, Prop::Left), 240);
    // Changing the width and height must leave Top where it was.
    EXPECT_EQ(p->windows.GetInt(b, Prop::Top), 64);
    ASSERT_TRUE(WaitFor([&] { return edit->get_allocated_width() == 300; }));
    EXPECT_EQ(RectIn(*edit, *edit->get_parent()).get_x(), 240);
    ASSERT_TRUE(WaitFor([&] { return view->get_allocated_width() == 700; }));
    EXPECT_EQ(view->get_allocated_height(), 300);
    p->windows.SetInt(e, Prop::Visible, 0);
    // The property changes at once, while the widget is unmapped and mapped again only as GTK gets
    // to it.
    EXPECT_EQ(p->windows.GetInt(e, Prop::Visible), 0);
    EXPECT_TRUE(WaitFor([&] { return !edit->get_mapped(); }));
    p->windows.SetInt(e, Prop::Visible, 1);
    EXPECT_TRUE(WaitFor([&] { return edit->get_mapped(); }));
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(MainWindow, RealClicksReachTheirHandlersWithTheirSender) {
  auto p = MakePlatform();
  std::vector<std::string> clicks;
  ComponentRef sender;
  p->windows.Bind(kMain, Gb(mw8::图形按钮7), Event::Clicked, [&](const EventArgs&) {
    clicks.push_back("home");
    // Copied while the handler runs, because Sender is no longer valid once the event is over.
    sender = p->windows.Sender();
  });
  p->windows.Bind(kMain, Gb(mw8::图形按钮3), Event::Clicked, [&](const EventArgs&) {
    // Recorded before the throw, so the click still counts. The refresh button is clicked first,
    // and the home click after it shows that events are still delivered.
    clicks.push_back("refresh");
    throw std::runtime_error("a handler that fails");  // must not reach GTK
  });
  // Every item of both menus: its caption exactly as described, and a real click on it.
  const struct {
    const char *menu, *caption, *item, *itemCaption;
  } items[] = {
      {mw8::菜单, "菜单.C", mw8::菜单设置, "设置"},
      {mw8::菜单, "菜单.C", mw8::菜单检查更新, "检查更新"},
      {mw8::帮助, "帮助.H", mw8::帮助更新日志, "更新日志"},
      {mw8::帮助, "帮助.H", mw8::帮助关于, "关于"},
  };
  // Each handler keeps its own copy of the item's name. A reference to the loop variable would be
  // dangling by the time the click comes.
  for (const auto& m : items)
    p->windows.Bind(kMain, Gb(m.item), Event::Clicked,
                    [&, name = std::string(m.item)](const EventArgs&) {
                      clicks.push_back(name);
                      sender = p->windows.Sender();
                    });
  Scripted s(*p, kMain, [&] {
    ClickCentre(*FindWidget(kMain, mw8::图形按钮3));
    ClickCentre(*FindWidget(kMain, mw8::图形按钮7));
    ASSERT_TRUE(WaitFor([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"refresh", "home"}));
    EXPECT_EQ(sender, Ref(*p, mw8::图形按钮7));
    EXPECT_FALSE(p->windows.Sender().Valid()) << "no event is running now";

    for (const auto& m : items) {
      SCOPED_TRACE(m.item);
      auto* menu = dynamic_cast<Gtk::MenuItem*>(FindWidget(kMain, m.menu));
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->get_label(), m.caption);
      ClickCentre(*menu);
      // An open menu has a popup window of its own, so the item is searched for from its menu
      // entry and not from the main window.
      auto* item = dynamic_cast<Gtk::MenuItem*>(FindIn(GTK_WIDGET(menu->gobj()), m.item));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->get_label(), m.itemCaption);
      ASSERT_TRUE(WaitFor([&] { return item->get_mapped(); }));
      // Lets the freshly opened menu settle before the real click lands on it.
      Pump(200);
      const size_t before = clicks.size();
      ClickCentre(*item);
      // Compared with the count before the click, so each item must add exactly one entry.
      ASSERT_TRUE(WaitFor([&] { return clicks.size() == before + 1; }));
      EXPECT_EQ(clicks.back(), m.item);
      EXPECT_EQ(sender, Ref(*p, m.item));
    }
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(MainWindow, HandPointerOnlyWhereDescribed) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    const struct {
      const char* button;
      bool hand;
    } table[] = {{mw8::图形按钮7, true}, {mw8::图形按钮10, false}, {mw8::图形按钮1, true}};
    for (const auto& t : table) {
      SCOPED_TRACE(t.button);
      auto* button = dynamic_cast<Gtk::Button*>(FindWidget(kMain, t.button));
      ASSERT_NE(button, nullptr);
      int sx = 0, sy = 0;
      ScreenPoint(*button, 5, 5, sx, sy);
      // With --sync, xdotool returns once the pointer has really moved.
      Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy));
      // The pointer's cursor is set as the button sees the pointer come in.
      ASSERT_TRUE(
          WaitFor([&] { return bool(button->get_state_flags() & Gtk::STATE_FLAG_PRELIGHT); }));
      // A GTK button takes its input through a separate event window, and the cursor is set there.
      // Null means that the button has no cursor of its own and shows its parent's.
      GdkCursor* cursor = gdk_window_get_cursor(button->get_event_window()->gobj());
      EXPECT_EQ(cursor != nullptr, t.hand);
      if (cursor) {
        GdkCursor* hand = gdk_cursor_new_from_name(gdk_display_get_default(), "pointer");
        EXPECT_EQ(gdk_cursor_get_cursor_type(cursor), gdk_cursor_get_cursor_type(hand));
        // The cursor made from the name is ours to release; the one read from the window still
        // belongs to the window.
        g_object_unref(hand);
      }
    }
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(MainWindow, AddressBarKeysAndFocus) {
  auto p = MakePlatform();
  std::vector<std::pair<int, int>> keys;  // keyCode, modifiers
  int focusLost = 0;
  p->windows.Bind(kMain, Gb(mw8::编辑框1), Event::KeyReleased,
                  [&](const EventArgs& a) { keys.emplace_back(a.keyCode, a.modifiers); });
  p->windows.Bind(kMain, Gb(mw8::编辑框1), Event::FocusLost,
                  [&](const EventArgs&) { ++focusLost; });
  Scripted s(*p, kMain, [&] {
    auto* edit = dynamic_cast<Gtk::Entry*>(FindWidget(kMain, mw8::编辑框1));
    ASSERT_NE(edit, nullptr);
    // A real click gives the box the focus that the typed keys need.
    ClickCentre(*edit);
    ASSERT_TRUE(WaitFor([&] { return edit->has_focus(); }));
    // Codes name the key, not the character typed: a plain a gives 'A', and Shift with 1 gives
    // '1'. Both Enter keys give 13. Modifiers add up as Control 1, Shift 2 and Alt 4, so Control
    // with Shift is 3.
    const struct {
      const char* keys;
      int code, modifiers;
    } table[] = {
        {"key a", 'A', 0},
        {"keydown Shift_L key b keyup Shift_L", 'B', 2},
        {"keydown Shift_L key 1 keyup Shift_L", '1', 2},
        {"key 7", '7', 0},
        {"key Return", 13, 0},
        {"key KP_Enter", 13, 0},
        {"keydown Control_L key Return keyup Control_L", 13, 1},
        {"keydown Alt_L key Home keyup Alt_L", 36, 4},
        {"keydown Control_L keydown Shift_L key x keyup Shift_L keyup Control_L", 'X', 3},
        {"key Escape", 27, 0},
        {"key BackSpace", 8, 0},
        {"key space", 32, 0},
        {"key Delete", 46, 0},
        {"key Left", 37, 0},
        {"key F5", 116, 0},
    };
    for (const auto& k : table) {
      SCOPED_TRACE(k.keys);
      // Neighbouring rows can share a code, such as 13 for Return and KP_Enter, so an old entry
      // would pass for the new one.
      keys.clear();
      Xdo(k.keys);
      ASSERT_TRUE(WaitFor(
          [&] {
            // Releasing Shift, Control or Alt can add entries too, so the expected code is
            // searched for instead of being taken from the first entry.
            for (auto& got : keys)
              if (got.first == k.code) return true;
            return false;
          },
          3000));
      for (auto& got : keys) {
        if (got.first == k.code) {
          // The key goes up before its modifiers do, so they still count at its release.
          EXPECT_EQ(got.second, k.modifiers);
        }
      }
    }
    // None of the keys above, Escape and Left included, may take the focus away; the first loss
    // comes from the Focus call below.
    EXPECT_EQ(focusLost, 0);
    p->windows.Focus(Ref(*p, mw8::超文本浏览框1));
    EXPECT_TRUE(WaitFor([&] { return focusLost == 1; }));
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(MainWindow, SelectionLengthCountsBytes) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    const ComponentRef e = Ref(*p, mw8::编辑框1);
    p->windows.SetText(e, Gb("中文ab"));  // 2 + 2 + 1 + 1 bytes
    EXPECT_EQ(p->windows.GetText(e), Gb("中文ab"));
    // Lengths are bytes, but a selection ends between characters: writing 1 or 3 cuts a two-byte
    // character and falls back to 0 or 2. A length of 100 stops at the text's 6 bytes, and -1
    // selects nothing.
    const struct {
      int write, read;
    } table[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {5, 5}, {6, 6}, {100, 6}, {-1, 0}};
    for (const auto& t : table) {
      p->windows.SetInt(e, Prop::SelLength, t.write);
      EXPECT_EQ(p->windows.GetInt(e, Prop::SelLength), t.read) << "after writing " << t.write;
    }
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

// A context menu that is open anywhere in the program.
bool ContextMenuShown() {
  // GTK shows a menu as the child of a popup toplevel, which can outlive the menu's closing; hence
  // the test for mapped as well as for the type.
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_window_type() == Gtk::WINDOW_POPUP && top->get_mapped() &&
        dynamic_cast<Gtk::Menu*>(top->get_child()))
      return true;
  return false;
}

// A right button held down: the release still reaches the handler, and the edit box's
// context menu opens after it.
TEST(MainWindow, RightButtonReleaseComesBeforeTheContextMenu) {
  auto p = MakePlatform();
  std::vector<bool> menuAtRelease;
  EventArgs last;
  p->windows.Bind(kMain, Gb(mw8::编辑框1), Event::RightButtonReleased, [&](const EventArgs& a) {
    // Looked up inside the handler, since afterwards the menu is open in either case.
    menuAtRelease.push_back(ContextMenuShown());
    last = a;
  });
  Scripted s(*p, kMain, [&] {
    auto* edit = dynamic_cast<Gtk::Entry*>(FindWidget(kMain, mw8::编辑框1));
    // The focus starts elsewhere, so finding it in the edit box later shows that the right click
    // moved it there.
    p->windows.Focus(Ref(*p, mw8::超文本浏览框1));
    int sx = 0, sy = 0;
    ScreenPoint(*edit, 80, 10, sx, sy);
    Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy));
    Pump(150);
    // Shift goes down before the button and comes up after it, so the release must report modifier
    // 2.
    Xdo("keydown Shift_L mousedown 3");
    Pump(600);  // held: long enough for a menu opened on the press to take the release
    Xdo("mouseup 3 keyup Shift_L");
    ASSERT_TRUE(WaitFor([&] { return menuAtRelease.size() == 1; }));
    EXPECT_FALSE(menuAtRelease[0]) << "the menu opened before the release was delivered";
    // The position is relative to the edit box, with two pixels of tolerance for the pointer.
    EXPECT_NEAR(last.x, 80, 2);
    EXPECT_EQ(last.modifiers, 2);
    EXPECT_TRUE(edit->has_focus());
    EXPECT_TRUE(WaitFor([&] { return ContextMenuShown(); }));
    // Closes the menu again, so that it is not left open when the script ends.
    Xdo("key Escape");
    EXPECT_TRUE(WaitFor([&] { return !ContextMenuShown(); }));
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

// The program's click-select: after the focus was lost, the next click selects the text.
TEST(MainWindow, ClickAfterArmingSelectsTheWholeText) {
  auto p = MakePlatform();
  bool armed = false;
  int releases = 0;
  EventArgs last;
  p->windows.Bind(kMain, Gb(mw8::编辑框1), Event::FocusLost,
                  [&](const EventArgs&) { armed = true; });
  p->windows.Bind(kMain, Gb(mw8::编辑框1), Event::LeftButtonReleased, [&](const EventArgs& a) {
    ++releases;
    last = a;
    const ComponentRef e = p->windows.Sender();
    // Text that the user has already selected, for instance by dragging, is left alone and the box
    // stays armed.
    if (!armed || p->windows.GetInt(e, Prop::SelLength) != 0) return;
    // SelLength counts bytes, and so does the size of the Gb text, so this covers the whole text.
    p->windows.SetInt(e, Prop::SelLength, static_cast<int>(p->windows.GetText(e).size()));
    armed = false;
  });
  Scripted s(*p, kMain, [&] {
    auto* edit = dynamic_cast<Gtk::Entry*>(FindWidget(kMain, mw8::编辑框1));
    const ComponentRef e = Ref(*p, mw8::编辑框1);
    const std::string text = Gb("http://例子.invalid/页面");
    p->windows.SetText(e, text);
    // Focus has to enter the box before it can leave it; moving on to the browser then raises the
    // FocusLost that arms the handler.
    p->windows.Focus(e);
    p->windows.Focus(Ref(*p, mw8::超文本浏览框1));
    ASSERT_TRUE(WaitFor([&] { return armed; }));
    Click(*edit, 100, edit->get_allocated_height() / 2);
    // Both conditions together show that the handler ran through to its last line and did not
    // return early.
    ASSERT_TRUE(WaitFor([&] { return releases == 1 && !armed; }));
    Pump(300);  // GTK's own handling of the click is over: the selection must still be there
    EXPECT_EQ(p->windows.GetInt(e, Prop::SelLength), static_cast<int>(text.size()));
    int start = -1, end = -1;
    EXPECT_TRUE(edit->get_selection_bounds(start, end));
    EXPECT_EQ(std::min(start, end), 0);
    // GTK counts characters where the property counts bytes: this address has 20 characters but 24
    // bytes, as its four Chinese characters take two bytes each.
    EXPECT_EQ(std::max(start, end), static_cast<int>(edit->get_text().size()));
    EXPECT_NEAR(last.x, 100, 2);
    EXPECT_EQ(last.modifiers, 0);
    // Disarmed: the next click just places the caret.
    Click(*edit, 60, edit->get_allocated_height() / 2);
    ASSERT_TRUE(WaitFor([&] { return releases == 2; }));
    Pump(300);
    EXPECT_EQ(p->windows.GetInt(e, Prop::SelLength), 0);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

// A start window that no description names: nothing to show, so Run ends at once with a
// failure and says which on one line.
TEST(MainWindow, StartWindowWithoutDescriptionFailsWithOneLineOnStderr) {
  // No script here: Run returns without a window, so nothing would play it.
  auto p = MakePlatform();
  testing::internal::CaptureStderr();
  const int code = p->windows.Run("NoSuchWindow");
  // Ends the capture before the checks, so that their own messages are not swallowed.
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  // Exactly one line break, so a second warning would fail the test as well.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("NoSuchWindow"), std::string::npos) << said;
}

}  // namespace
}  // namespace kivo::test
