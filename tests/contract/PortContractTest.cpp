// The port's contract: the same cases against the in-memory double and the real adapter, so
// that the unit tests' double cannot drift from what the program meets on the desktop.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/FakePlatform.h"
#include "tests/windows/GuiHarness.h"
#include "ui/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw = ui::MainWindow;

// One platform under test and the input a user would give it.
class Subject {
 public:
  // Tests hold a subject through a pointer to this base, so the destructor must be virtual for
  // GtkSubject to restore the working folder and delete its own.
  virtual ~Subject() = default;
  virtual Platform& P() = 0;
  // Opens MainWindow, runs script while it is open, then closes it.
  virtual void WithMainWindow(const std::function<void()>& script) = 0;
  // Runs the loop until what is queued has been delivered.
  virtual void Pump() = 0;
  // Lets ms pass (with the loop running), or until done holds; done's value then.
  virtual bool PassTime(int ms, const std::function<bool()>& done) = 0;
  // Input only: the loop does not run.
  virtual void UserChoosesTab(int index) = 0;
  virtual void UserReleasesLeftButton(const char* control) = 0;
  virtual void UserClicks(const char* control) = 0;
  // A path the next IniWrite can or cannot replace.
  virtual std::string IniPath(bool writable) = 0;
  // Whether a second Bind of the same event fails the test (the double's strictness).
  virtual bool FlagsSecondBind() = 0;
  // The working folder (an absolute path of plain characters), and a file made in it.
  virtual std::string WorkingFolder() = 0;
  virtual void MakeLocalFile(const std::string& name) = 0;

  // Looks the control up afresh at each call, so the reference is valid only while the window is
  // open; the empty name stands for the window itself.
  ComponentRef Main(const char* control) { return P().windows.Find(mw::kName, control); }
};

// Plays the user against the in-memory double: input becomes a queued or fired event, and time
// moves only when a test asks for it.
class FakeSubject : public Subject {
 public:
  Platform& P() override { return m_fake; }
  // There is no loop to enter here: the window is started, the script runs directly, and the
  // window is closed after it, so a later Find gives no control.
  void WithMainWindow(const std::function<void()>& script) override {
    m_fake.Start(mw::kName);
    script();
    m_fake.windows.CloseWindow(m_fake.windows.Find(mw::kName, ""));
  }
  void Pump() override { m_fake.Pump(); }
  // The whole of ms passes in one go and done is asked once afterwards, so a test cannot count on
  // this subject stopping early.
  bool PassTime(int ms, const std::function<bool()>& done) override {
    m_fake.PassTime(ms);
    return done();
  }
  void UserChoosesTab(int index) override { m_fake.PostChooseTab(index); }
  // Posted, not fired: the handler runs at the next Pump, which is what lets a test see that
  // nothing was delivered inside the input.
  void UserReleasesLeftButton(const char* control) override {
    m_fake.Post(Main(control), Event::LeftButtonReleased);
  }
  void UserClicks(const char* control) override { m_fake.Fire(Main(control), Event::Clicked); }
  // The outcome hangs on a flag in the double, not on the path, so the last call decides for the
  // writes that follow; ask for a path just before writing to it.
  std::string IniPath(bool writable) override {
    m_fake.failIniWrites = !writable;
    return writable ? "/run/kivo/contract.ini" : "/run/kivo/no-such-folder/contract.ini";
  }
  bool FlagsSecondBind() override { return true; }
  std::string WorkingFolder() override { return m_fake.workingFolder; }
  void MakeLocalFile(const std::string& name) override {
    m_fake.localFiles.insert(m_fake.workingFolder + "/" + name);
  }

 private:
  FakePlatform m_fake;
};

// Drives the real adapter through GTK widgets, with a temporary folder of its own as the working
// folder for as long as the subject lives.
class GtkSubject : public Subject {
 public:
  // The process id in the folder's name keeps test programs running side by side apart. The old
  // working folder is noted before the switch, and the switch is what makes a relative name such
  // as "page.html" resolve to a file made here.
  GtkSubject() : m_platform(MakePlatform()) {
    m_dir = std::filesystem::temp_directory_path() / ("kivo-contract-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_dir);
    m_before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
  }
  // The process leaves the folder before it is removed, so that later tests do not start in a
  // working folder that no longer exists.
  ~GtkSubject() override {
    std::filesystem::current_path(m_before);
    std::filesystem::remove_all(m_dir);
  }
  Platform& P() override { return *m_platform; }
  // The script is handed over before Run, which has to open the window for it; control comes back
  // here once the window has closed, and the exit value must be 0.
  void WithMainWindow(const std::function<void()>& script) override {
    Scripted s(*m_platform, mw::kName, script);
    EXPECT_EQ(m_platform->windows.Run(mw::kName), 0);
  }
  // The qualified name is needed: a plain Pump(200) would find this member, which takes no
  // argument, and not compile.
  void Pump() override { kivo::test::Pump(200); }
  bool PassTime(int ms, const std::function<bool()>& done) override { return WaitFor(done, ms); }
  void UserChoosesTab(int index) override {
    // As a click on the tab does: the notebook switches, the program's events follow.
    auto* nb = dynamic_cast<Gtk::Notebook*>(
        FindWidget(gtk::ToUtf8(mw::kName), gtk::ToUtf8(mw::高级选择夹1)));
    // ASSERT_NE returns from the function it stands in, which is why these input methods return
    // void; the test that called goes on, with the failure recorded.
    ASSERT_NE(nb, nullptr);
    nb->set_current_page(index);
  }
  // Builds a release event by hand and gives it straight to the widget, so no real pointer has to
  // be over the control.
  void UserReleasesLeftButton(const char* control) override {
    Gtk::Widget* w = FindWidget(gtk::ToUtf8(mw::kName), gtk::ToUtf8(control));
    ASSERT_NE(w, nullptr);
    GdkEvent* e = gdk_event_new(GDK_BUTTON_RELEASE);
    // gdk_event_free drops a reference to the event's window, so the event must own one; without
    // g_object_ref the widget's own reference would be lost.
    e->button.window = GDK_WINDOW(g_object_ref(w->get_window()->gobj()));
    e->button.button = 1;
    e->button.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    e->button.device = gdk_seat_get_pointer(seat);
    gtk_widget_event(w->gobj(), e);
    gdk_event_free(e);
  }
  void UserClicks(const char* control) override {
    auto* b = dynamic_cast<Gtk::Button*>(FindWidget(gtk::ToUtf8(mw::kName), gtk::ToUtf8(control)));
    ASSERT_NE(b, nullptr);
    b->clicked();
  }
  std::string IniPath(bool writable) override {
    // An empty middle part only adds a separator, giving contract.ini in the folder itself;
    // "no-such-folder" is not created by this class, so a write there has nowhere to put its file.
    // The path is converted because the ports take program texts, not UTF-8.
    return gtk::FromUtf8((m_dir / (writable ? "" : "no-such-folder") / "contract.ini").string());
  }
  bool FlagsSecondBind() override { return false; }
  std::string WorkingFolder() override { return m_dir.string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the call returns.
  void MakeLocalFile(const std::string& name) override { std::ofstream(m_dir / name) << "<p>"; }

 private:
  std::unique_ptr<Platform> m_platform;
  std::filesystem::path m_dir, m_before;
};

using Factory = std::unique_ptr<Subject> (*)();

// Each test gets its subject from the factory it is parameterised with, so a case written once
// against P() and subject runs on the double and on the adapter.
class PortContract : public ::testing::TestWithParam<Factory> {
 protected:
  // A new subject for each test: bindings, tabs and zoom set by one case do not reach the next.
  void SetUp() override { subject = GetParam()(); }
  Platform& P() { return subject->P(); }
  ComponentRef Main(const char* control) { return subject->Main(control); }

  std::unique_ptr<Subject> subject;
};

TEST_P(PortContract, ASecondBindReplacesTheFirst) {
  std::vector<std::string> ran;
  P().windows.Bind(mw::kName, mw::图形按钮1, Event::Clicked,
                   [&](const EventArgs&) { ran.push_back("first"); });
  ::testing::TestPartResultArray faults;
  {
    ::testing::ScopedFakeTestPartResultReporter capture(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &faults);
    // The double reports a second Bind as a test failure, so the call is made under a reporter
    // that collects failures instead of passing them on; the adapter must report none. Either way
    // the second handler is the one left.
    P().windows.Bind(mw::kName, mw::图形按钮1, Event::Clicked,
                     [&](const EventArgs&) { ran.push_back("second"); });
  }
  EXPECT_EQ(faults.size(), subject->FlagsSecondBind() ? 1 : 0);
  subject->WithMainWindow([&] {
    subject->UserClicks(mw::图形按钮1);
    subject->Pump();
  });
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

// The window starts with one page tab and the trailing tab. The count goes 1 for the insert, 2 for
// the new current tab, still 2 for choosing it again, 3 for the insert in front and 4 for the
// removal.
TEST_P(PortContract, TabChangesRaiseTabsChangedButTheCurrentTabAgainDoesNot) {
  int changes = 0;
  P().windows.Bind(mw::kName, mw::高级选择夹1, Event::TabsChanged,
                   [&](const EventArgs&) { ++changes; });
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    ASSERT_EQ(P().strips.TabCount(strip), 2);
    ASSERT_EQ(P().strips.CurrentTab(strip), 0);
    P().strips.InsertTab(strip, 1, "page", 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(P().strips.CurrentTab(strip), 0);
    P().strips.SetCurrentTab(strip, 1);
    EXPECT_EQ(changes, 2);
    P().strips.SetCurrentTab(strip, 1);
    EXPECT_EQ(changes, 2) << "the current tab again is no change";
    // Inserting at 0 pushes the current tab from index 1 to 2 and removing it brings it back to 1:
    // the index moves so that the same page stays current.
    P().strips.InsertTab(strip, 0, "before", 0);
    EXPECT_EQ(P().strips.CurrentTab(strip), 2) << "the current tab stays current";
    P().strips.RemoveTab(strip, 0);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(P().strips.CurrentTab(strip), 1);
    EXPECT_EQ(Inspect(P()).TabCaption(strip, 1), "page");
  });
}

TEST_P(PortContract, TheCurrentTabsHeaderLies143PixelsPerTabWhileNothingScrolled) {
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    EXPECT_EQ(P().strips.CurrentTabLeft(strip), 0);
    // Each page goes in before the trailing tab, so the 2 tabs become 5 and the trailing one ends
    // at index 4, where its header must lie at 4 x 143 = 572.
    for (int i = 0; i < 3; ++i)
      P().strips.InsertTab(strip, P().strips.TabCount(strip) - 1, "page", 0);
    for (int current : {3, 2, 0, 4}) {
      P().strips.SetCurrentTab(strip, current);
      // The position is read after the loop has run, since a real strip lays out its headers
      // there.
      subject->Pump();
      EXPECT_EQ(P().strips.CurrentTabLeft(strip), 143 * current) << current;
    }
  });
}

// Equal bytes must give the index they got before, and bytes that are no image must give 0 without
// using up an index; the sizes differ only to make different bytes.
TEST_P(PortContract, ImageBytesAppendedAgainGiveTheirImageAgain) {
  auto png = [](int size) {  // the C calls: the double's run has no gtkmm set up
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize length = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", nullptr, nullptr);
    // The length is passed because PNG data holds zero bytes, at which a plain C string would end.
    // The string copies the data, so the buffer can be freed right after.
    std::string bytes(buffer, length);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
  };
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(32)), 2);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(16)), 3);
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(32)), 2) << "the same bytes again";
    EXPECT_EQ(P().strips.AppendTabImage(strip, "<html>404</html>"), 0);
    EXPECT_EQ(P().strips.AppendTabImage(strip, "<html>404</html>"), 0);
    // The next free index is 4: the repeated image and the two failed texts since index 3 have
    // taken none.
    EXPECT_EQ(P().strips.AppendTabImage(strip, png(24)), 4) << "nothing else was appended";
  });
}

TEST_P(PortContract, AWrittenAddressReadsBackAsLoaded) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    const struct {
      std::string written, read;
    } cases[] = {
        {"127.0.0.1:9/contract", "http://127.0.0.1:9/contract"},
        {"http://127.0.0.1:9/x?y", "http://127.0.0.1:9/x?y"},
        {"about:Tabs", "about:Tabs"},
        {"", "about:Tabs"},  // the empty address does nothing
    };
    // One box takes the addresses in turn, so the final empty one is judged by whether
    // "about:Tabs" from the write before is still there.
    for (const auto& c : cases) {
      P().boxes.SetAddress(box, c.written);
      EXPECT_EQ(P().boxes.Address(box), c.read) << c.written;
    }
  });
}

TEST_P(PortContract, ABrowseBoxThatNeverLoadedReportsNoLoad) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    // The designed box and a fresh clone must both report None, 0 percent and an empty failure
    // text, so callers can read a load state before any load has begun.
    for (ComponentRef b : {box, P().boxes.CloneBrowseBox(box)}) {
      const LoadState load = P().boxes.Loading(b);
      EXPECT_EQ(load.phase, LoadPhase::None);
      EXPECT_EQ(load.percent, 0);
      EXPECT_EQ(load.failure, "");
    }
  });
}

// Handlers may read CurrentTab and find the chosen tab, since the strip switches within the input
// while the events wait for the loop; TabChosen must then come before TabsChanged.
TEST_P(PortContract, AChosenTabIsCurrentAtOnceAndRaisesItsEventsLater) {
  std::vector<std::string> seen;
  P().windows.Bind(mw::kName, mw::高级选择夹1, Event::TabChosen, [&](const EventArgs& e) {
    seen.push_back("chosen " + std::to_string(e.index));
  });
  P().windows.Bind(mw::kName, mw::高级选择夹1, Event::TabsChanged,
                   [&](const EventArgs&) { seen.push_back("changed"); });
  subject->WithMainWindow([&] {
    const ComponentRef strip = Main(mw::高级选择夹1);
    subject->UserChoosesTab(1);
    EXPECT_EQ(P().strips.CurrentTab(strip), 1);
    EXPECT_TRUE(seen.empty()) << "delivered inside the input";
    subject->Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"chosen 1", "changed"}));
    // Choosing tab 1 while it is current must add nothing, so the list keeps its 2 entries even
    // after the loop has run.
    subject->UserChoosesTab(1);
    subject->Pump();
    EXPECT_EQ(seen.size(), 2u) << "the current tab again raises nothing";
  });
}

TEST_P(PortContract, AMouseReleaseArrivesLater) {
  int released = 0;
  P().windows.Bind(mw::kName, mw::编辑框1, Event::LeftButtonReleased,
                   [&](const EventArgs&) { ++released; });
  subject->WithMainWindow([&] {
    subject->UserReleasesLeftButton(mw::编辑框1);
    // Checked before any Pump: a handler called from within the input would already have counted
    // 1.
    EXPECT_EQ(released, 0);
    subject->Pump();
    EXPECT_EQ(released, 1);
  });
}

TEST_P(PortContract, IniWriteReportsWhetherTheFileWasReplaced) {
  const std::string good = subject->IniPath(true);
  EXPECT_TRUE(P().ini.IniWrite(good, "sec", "key", "value"));
  EXPECT_EQ(P().ini.IniRead(good, "sec", "key"), "value");
  const std::string bad = subject->IniPath(false);
  // A failed write must both return false and leave nothing to read back, so that a caller can
  // trust the return value to tell whether the setting was kept.
  EXPECT_FALSE(P().ini.IniWrite(bad, "sec", "key", "value"));
  EXPECT_EQ(P().ini.IniRead(bad, "sec", "key"), "");
}

TEST_P(PortContract, ALocalFileAddressIsGivenForExistingFilesOnly) {
  subject->MakeLocalFile("page.html");
  const std::string folder = subject->WorkingFolder();
  EXPECT_EQ(P().desktop.LocalFileAddress(folder + "/page.html"), "file://" + folder + "/page.html");
  // A relative name is resolved against the working folder and comes back absolute, the same
  // address as for the full path above.
  EXPECT_EQ(P().desktop.LocalFileAddress("page.html"), "file://" + folder + "/page.html");
  EXPECT_EQ(P().desktop.LocalFileAddress("missing.html"), "");
  EXPECT_EQ(P().desktop.LocalFileAddress(folder), "");  // a folder is no page
  EXPECT_EQ(P().desktop.LocalFileAddress(""), "");
}

TEST_P(PortContract, AZoomReadsBackAndANewBoxStartsAtTheDesignedSize) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    EXPECT_EQ(P().tools.Zoom(box), 100);
    for (int percent : {30, 67, 133, 300, 100, 110}) {
      P().tools.SetZoom(box, percent);
      EXPECT_EQ(P().tools.Zoom(box), percent);
    }
    // The source box stands at 110 by now, so reading 100 from the clone shows that zoom is not
    // copied along with the box.
    EXPECT_EQ(P().tools.Zoom(P().boxes.CloneBrowseBox(box)), 100);
    EXPECT_EQ(P().tools.Zoom(box), 110);
  });
}

TEST_P(PortContract, FullScreenReadsBackAsTheUserSetIt) {
  subject->WithMainWindow([&] {
    const ComponentRef window = Main("");
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Off);
    P().tools.SetFullscreen(window, true);
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Window);
    // The repeated request must hold the state, not flip it, so callers need not ask for the
    // current mode first.
    P().tools.SetFullscreen(window, true);
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Window);
    P().tools.SetFullscreen(window, false);
    EXPECT_EQ(P().tools.Fullscreen(window), FullscreenMode::Off);
  });
}

TEST_P(PortContract, ALaterStepRunsOnceAfterItsTimeNotAtOnce) {
  subject->WithMainWindow([&] {
    std::vector<int> ran;
    // The longer wait is asked for first, so the order 1, 2 can only come from the times and not
    // from the order of the calls.
    P().tools.After(300, [&] { ran.push_back(2); });
    P().tools.After(50, [&] { ran.push_back(1); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(subject->PassTime(2000, [&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A condition that never holds uses up the full 400 ms, time enough for either step to show
    // itself if it repeated.
    subject->PassTime(400, [] { return false; });
    EXPECT_EQ(ran.size(), 2u);
  });
}

// The same lookup gives a valid reference inside the script and an invalid one once WithMainWindow
// has returned, for a control and for the window itself; code that runs after closing has to test
// Valid.
TEST_P(PortContract, FindGivesNoControlForAClosedWindow) {
  subject->WithMainWindow([&] { EXPECT_TRUE(Main(mw::编辑框1).Valid()); });
  EXPECT_FALSE(Main(mw::编辑框1).Valid());
  EXPECT_FALSE(Main("").Valid());
}

TEST_P(PortContract, TheFindBarFindsInTheBoxRaisedAndANewBoxHasNothingToFind) {
  subject->WithMainWindow([&] {
    const ComponentRef box = Main(mw::超文本浏览框1);
    const ComponentRef copy = P().boxes.CloneBrowseBox(box);
    EXPECT_FALSE(P().finds.FindBarShown(box));
    EXPECT_EQ(P().finds.FindText(box), "");
    EXPECT_EQ(P().finds.FindText(copy), "");
    P().finds.OpenFindBar(box);
    subject->Pump();
    EXPECT_TRUE(P().finds.FindBarShown(box));
    EXPECT_FALSE(P().finds.FindBarShown(copy));
    // No find bar is opened for the copy: raising it is enough to bring the bar over, and the
    // first box must then report it as not shown.
    P().windows.Raise(copy);
    subject->Pump();
    EXPECT_TRUE(P().finds.FindBarShown(copy)) << "it follows the page in front";
    EXPECT_FALSE(P().finds.FindBarShown(box));
    EXPECT_EQ(P().finds.FindText(copy), "");
  });
}

// The unary plus turns each captureless lambda into a plain function pointer, the type Factory
// names. The name function goes by index, so the order of the two values must match it: 0 is
// Double, 1 is GtkPlatform.
INSTANTIATE_TEST_SUITE_P(
    Both, PortContract,
    ::testing::Values(
        +[]() -> std::unique_ptr<Subject> { return std::make_unique<FakeSubject>(); },
        +[]() -> std::unique_ptr<Subject> { return std::make_unique<GtkSubject>(); }),
    [](const ::testing::TestParamInfo<Factory>& p) {
      return p.index == 0 ? std::string("Double") : std::string("GtkPlatform");
    });

// The double's own strictness: each fault fails the running test once.
TEST(StrictDouble, FaultsFailTheTest) {
  // Each entry makes one misuse of the double; the last keeps a reference to a clone, destroys the
  // clone and then writes to it, so a stale reference is covered as well as an empty one.
  const struct {
    const char* what;
    std::function<void(FakePlatform&)> fault;
  } cases[] = {
      {"unknown control", [](FakePlatform& f) { f.windows.Find(mw::kName, "no such control"); }},
      {"unknown window", [](FakePlatform& f) { f.windows.Find("NoSuchWindow", ""); }},
      {"bind to an unknown control",
       [](FakePlatform& f) { f.windows.Bind(mw::kName, "no such control", Event::Clicked, {}); }},
      {"no control", [](FakePlatform& f) { f.windows.GetText({}); }},
      {"a gone control",
       [](FakePlatform& f) {
         const ComponentRef box = f.boxes.CloneBrowseBox(f.MainRef(mw::超文本浏览框1));
         f.windows.Destroy(box);
         f.boxes.SetAddress(box, "http://127.0.0.1/");
       }},
  };
  for (const auto& c : cases) {
    // A new double per case keeps a fault or a destroyed box from carrying over into the next one.
    FakePlatform fake;
    fake.Start(mw::kName);
    ::testing::TestPartResultArray faults;
    {
      ::testing::ScopedFakeTestPartResultReporter capture(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &faults);
      // The reporter must be in scope around the fault, or the expected failure would fail this
      // test; it covers the current thread only.
      c.fault(fake);
    }
    // The count is checked after the reporter has gone, so a wrong count is reported as a real
    // failure. It must be exactly 1: 0 means the misuse went unnoticed, 2 that it was reported
    // twice.
    EXPECT_EQ(faults.size(), 1) << c.what;
  }
}

}  // namespace
}  // namespace kivo::test
