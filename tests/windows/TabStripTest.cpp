// The advanced tab control: program changes against user choices, 143-pixel tabs, double
// clicks and the image list.
#include "tests/windows/GuiHarness.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

// Checks the tab control from both sides: changes made through the platform's strip calls and
// choices made with real clicks. Recorder binds to the control before Run and lists its events as
// short strings in order of arrival, so a test can compare whole sequences. Strip and TabBox reach
// the GTK widgets behind the control for measuring and clicking. Tests clear the recorded events
// before a step so that earlier ones do not count.
constexpr const char* kMain = mw8::kName;
// The nine trailing spaces are part of the caption and must come back unchanged when it is read.
const std::string kNewCaption = Gb("新建选项卡") + std::string(9, ' ');

// All events share one list, so their order across kinds can be compared too. The handlers hold
// this object's address, so it must neither move nor go away while the control can still raise
// events.
struct Recorder {
  std::vector<std::string> events;  // "chosen:<i>", "changed", "double:<x>"
  void Attach(Platform& p) {
    p.windows.Bind(kMain, Gb(mw8::高级选择夹1), Event::TabChosen, [this](const EventArgs& a) {
      events.push_back("chosen:" + std::to_string(a.index));
    });
    p.windows.Bind(kMain, Gb(mw8::高级选择夹1), Event::TabsChanged,
                   [this](const EventArgs&) { events.push_back("changed"); });
    p.windows.Bind(kMain, Gb(mw8::高级选择夹1), Event::DoubleClicked, [this](const EventArgs& a) {
      events.push_back("double:" + std::to_string(a.x));
    });
  }
};

// Looked up afresh at each call, so the notebook must already be built: call it from within a
// script.
Gtk::Notebook& Strip() {
  auto* nb = dynamic_cast<Gtk::Notebook*>(FindWidget(kMain, mw8::高级选择夹1));
  EXPECT_NE(nb, nullptr);
  return *nb;
}

Gtk::Widget& TabBox(int index) {
  // The tab's label widget, not the page beneath it; index counts from 0.
  return *Strip().get_tab_label(*Strip().get_nth_page(index));
}

// The size alone decides the picture: equal sizes give equal bytes, different sizes different
// images, which the image list test relies on.
std::string PngBytes(int size) {
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, size, size);
  pixbuf->fill(0x3366ccff);
  gchar* buffer = nullptr;
  gsize length = 0;
  pixbuf->save_to_buffer(buffer, length, "png");
  std::string bytes(buffer, length);
  // GdkPixbuf allocates the buffer and leaves it to the caller; the string already holds its own
  // copy.
  g_free(buffer);
  return bytes;
}

TEST(TabStrip, DesignedTabs) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    const ComponentRef t = p->windows.Find(kMain, Gb(mw8::高级选择夹1));
    EXPECT_EQ(p->strips.TabCount(t), 2);
    EXPECT_EQ(p->strips.CurrentTab(t), 0);
    // The first tab has neither caption nor picture, for which the image index is -1.
    EXPECT_EQ(Inspect(*p).TabCaption(t, 0), "");
    EXPECT_EQ(Inspect(*p).TabImage(t, 0), -1);
    EXPECT_EQ(Inspect(*p).TabCaption(t, 1), " ");
    EXPECT_EQ(Inspect(*p).TabTooltip(t, 1), Gb("新选项卡(Ctrl+T)"));
    EXPECT_EQ(Inspect(*p).TabImage(t, 1), 1);
    EXPECT_EQ(TabBox(1).get_tooltip_text(), "新选项卡(Ctrl+T)");
    EXPECT_EQ(p->strips.TabCount(ComponentRef{}), 0) << "an invalid control answers quietly";
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(TabStrip, ProgramChangesRaiseTabsChangedButNeverTabChosen) {
  auto p = MakePlatform();
  Recorder r;
  r.Attach(*p);
  Scripted s(*p, kMain, [&] {
    const ComponentRef t = p->windows.Find(kMain, Gb(mw8::高级选择夹1));
    // Each row starts from the state the previous one left, so their order matters. A current of
    // -1 means that the choice is left to GTK and is not checked.
    const struct {
      const char* what;
      std::function<void()> change;
      int count, current;
      int changed;  // TabsChanged events it raises
    } steps[] = {
        {"insert", [&] { p->strips.InsertTab(t, 1, kNewCaption, 0); }, 3, 0, 1},
        {"select", [&] { p->strips.SetCurrentTab(t, 1); }, 3, 1, 1},
        {"select again", [&] { p->strips.SetCurrentTab(t, 1); }, 3, 1, 0},
        {"insert before", [&] { p->strips.InsertTab(t, 2, kNewCaption, 0); }, 4, 1, 1},
        {"remove current", [&] { p->strips.RemoveTab(t, 1); }, 3, -1, 1},  // GTK picks the next
        {"select first", [&] { p->strips.SetCurrentTab(t, 0); }, 3, 0, 1},
        {"remove other", [&] { p->strips.RemoveTab(t, 1); }, 2, 0, 1},
        {"remove outside", [&] { p->strips.RemoveTab(t, 7); }, 2, 0, 0},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      r.events.clear();
      step.change();
      Pump(200);  // a TabChosen raised later would show up here
      EXPECT_EQ(p->strips.TabCount(t), step.count);
      if (step.current >= 0) {
        EXPECT_EQ(p->strips.CurrentTab(t), step.current);
      }
      // Compares the whole list, so a single TabChosen fails the step. With 0 expected it must be
      // empty: selecting the current tab again or removing index 7 of 2 tabs raises nothing.
      EXPECT_EQ(r.events, std::vector<std::string>(static_cast<size_t>(step.changed), "changed"));
    }
    p->strips.SetTabCaption(t, 0, kNewCaption);
    p->strips.SetTabTooltip(t, 0, Gb("标题\r\nhttp://例子/"));
    EXPECT_EQ(Inspect(*p).TabCaption(t, 0), kNewCaption);
    EXPECT_EQ(Inspect(*p).TabTooltip(t, 0), Gb("标题\r\nhttp://例子/"));
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(TabStrip, TabsLie143PixelsApartAndAUserChoiceIsReported) {
  auto p = MakePlatform();
  Recorder r;
  r.Attach(*p);
  Scripted s(*p, kMain, [&] {
    const ComponentRef t = p->windows.Find(kMain, Gb(mw8::高级选择夹1));
    // Inserts just before the last tab: with 2, 3 and 4 tabs the index is 1, 2 and 3, so the
    // designed last tab ends up at index 4.
    for (int i = 0; i < 3; ++i) p->strips.InsertTab(t, p->strips.TabCount(t) - 1, kNewCaption, 0);
    p->strips.SetCurrentTab(t, 2);
    Gtk::Notebook& nb = Strip();
    ASSERT_EQ(nb.get_n_pages(), 5);
    // The new tabs have their places once GTK has allocated the last of them.
    ASSERT_TRUE(WaitFor(
        [&] { return RectIn(TabBox(4), nb).get_x() - RectIn(TabBox(0), nb).get_x() == 143 * 4; }));
    // Distances are taken from the first tab, so a margin at the strip's left edge does not
    // matter.
    const int x0 = RectIn(TabBox(0), nb).get_x();
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const Gdk::Rectangle box = RectIn(TabBox(i), nb);
      EXPECT_EQ(box.get_x() - x0, 143 * i);
      // The close button's place on the current tab, 143 x index + 130, is inside tab i.
      EXPECT_LE(box.get_x(), 143 * i + 130);
      // For tab 2 the button starts at 2 x 143 + 130 = 416, and the tab must reach at least 424,
      // half of the button's 16 pixels.
      EXPECT_GE(box.get_x() + box.get_width(), 143 * i + 130 + 16 - 8);
    }
    // The inserts and the selection above have raised events of their own.
    r.events.clear();
    Click(TabBox(0), 40, TabBox(0).get_allocated_height() / 2);
    ASSERT_TRUE(WaitFor([&] { return r.events.size() >= 2; }));
    // The user's choice is reported before the general change, and each just once.
    EXPECT_EQ(r.events, (std::vector<std::string>{"chosen:0", "changed"}));
    EXPECT_EQ(p->strips.CurrentTab(t), 0);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(TabStrip, DoubleClickAnywhereOnTheStrip) {
  auto p = MakePlatform();
  Recorder r;
  r.Attach(*p);
  Scripted s(*p, kMain, [&] {
    Gtk::Widget& tab = TabBox(0);
    // Two real clicks 80 ms apart, close enough for GTK to see a double click.
    Click(tab, 50, tab.get_allocated_height() / 2, "--repeat 2 --delay 80");
    ASSERT_TRUE(WaitFor([&] {
      // Other events may be in the list as well, so the entry is found by its prefix.
      for (auto& e : r.events)
        if (e.rfind("double:", 0) == 0) return true;
      return false;
    }));
    for (auto& e : r.events)
      if (e.rfind("double:", 0) == 0) {
        // Skips the seven characters of "double:" to reach the number.
        const int x = std::stoi(e.substr(7));
        // The x is relative to the strip, not to the tab: a click 50 into the tab must lie within
        // 10 pixels of the tab's left edge plus 50.
        EXPECT_GE(x, RectIn(tab, Strip()).get_x() + 40);
        EXPECT_LE(x, RectIn(tab, Strip()).get_x() + 60);
      }
    // The empty strip right of the tabs counts as well.
    r.events.clear();
    // Two tabs of 143 pixels end near 286, so 600 is well past them. The tab's height keeps the
    // click in the row of tabs and off the page below.
    Click(Strip(), 600, tab.get_allocated_height() / 2, "--repeat 2 --delay 80");
    EXPECT_TRUE(WaitFor([&] {
      for (auto& e : r.events)
        if (e.rfind("double:", 0) == 0) return true;
      return false;
    }));
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(TabStrip, ImageListTakesDecodableImagesOnly) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    const ComponentRef t = p->windows.Find(kMain, Gb(mw8::高级选择夹1));
    // The first added picture gets index 2. Bytes that do not decode, empty ones included, answer
    // 0 and use up no index: the next good picture is 3.
    EXPECT_EQ(p->strips.AppendTabImage(t, PngBytes(32)), 2);
    EXPECT_EQ(p->strips.AppendTabImage(t, "<html>404 not found</html>"), 0);
    EXPECT_EQ(p->strips.AppendTabImage(t, ""), 0);
    EXPECT_EQ(p->strips.AppendTabImage(t, PngBytes(16)), 3);
    // A page that retitles itself brings the same icon again: the list does not grow.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->strips.AppendTabImage(t, PngBytes(32)), 2);
    // Still 4, so the three repeats above added nothing.
    EXPECT_EQ(p->strips.AppendTabImage(t, PngBytes(24)), 4);
    p->strips.SetTabImage(t, 0, 2);
    EXPECT_EQ(Inspect(*p).TabImage(t, 0), 2);
    Pump(100);
    auto* box = dynamic_cast<Gtk::Box*>(&TabBox(0));
    ASSERT_NE(box, nullptr);
    // The picture is the first child of the tab's label box.
    auto* image = dynamic_cast<Gtk::Image*>(box->get_children().front());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->get_pixbuf());
    // Picture 2 was made 32 pixels wide; the tab shows it scaled down to 16.
    EXPECT_EQ(image->get_pixbuf()->get_width(), 16);
    EXPECT_TRUE(image->get_mapped());
    p->strips.SetTabImage(t, 0, -1);
    // With -1 the image widget is hidden rather than removed, so the pointer can still be asked.
    EXPECT_FALSE(image->get_visible());
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

}  // namespace
}  // namespace kivo::test
