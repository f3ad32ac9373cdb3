// The two subjects of the contract: the in-memory double, and the real adapter under the
// private display with its files in a folder of its own.
#include "tests/contract/Subject.h"

#include <gtkmm.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/FakePlatform.h"
#include "tests/windows/GuiHarness.h"

namespace kivo::test {
namespace {

// Puts two platforms behind one interface, so that a contract case can run unchanged on either.
// One subject turns the user's input into calls on an in-memory FakePlatform; the other finds the
// real widgets by window and control name and acts on them. Input to a control needs the main
// window open, so it belongs inside the script given to WithMainWindow. The real subject also
// switches the process's working folder for as long as it lives.
class DoubleSubject : public Subject {
 public:
  Platform& P() override { return m_fake; }
  void WithMainWindow(const std::function<void()>& script) override {
    m_fake.Start(mw::kName);
    script();
    m_fake.windows.CloseWindow(m_fake.windows.Find(mw::kName, ""));
  }
  void Pump() override { m_fake.Pump(); }
  bool PassTime(int ms, const std::function<bool()>& done) override {
    // The whole of ms passes before done is asked, once; the other subject can stop as soon as
    // done holds.
    m_fake.PassTime(ms);
    return done();
  }
  void UserChoosesTab(int index) override { m_fake.PostChooseTab(index); }
  void UserReleasesLeftButton(const char* control) override {
    // Posted rather than fired, so the handler waits for Pump.
    m_fake.Post(Main(control), Event::LeftButtonReleased);
  }
  void UserClicks(const char* control) override { m_fake.Fire(Main(control), Event::Clicked); }
  std::string IniPath(bool writable) override {
    // The flag stays as set until the next call, so a call with true is needed to clear it.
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

class GtkSubject : public Subject {
 public:
  GtkSubject() : m_platform(MakePlatform()) {
    m_dir = std::filesystem::temp_directory_path() / ("kivo-contract-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_dir);
    // Read before the switch, since the destructor goes back to it.
    m_before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
  }
  ~GtkSubject() override {
    // The process must leave the folder before it is deleted, or its working folder would be gone.
    std::filesystem::current_path(m_before);
    std::filesystem::remove_all(m_dir);
  }
  Platform& P() override { return *m_platform; }
  void WithMainWindow(const std::function<void()>& script) override {
    Scripted s(*m_platform, mw::kName, script);
    EXPECT_EQ(m_platform->windows.Run(mw::kName), 0);
  }
  // Qualified, because the bare name would find this member instead of the harness function.
  void Pump() override { kivo::test::Pump(200); }
  bool PassTime(int ms, const std::function<bool()>& done) override { return WaitFor(done, ms); }
  void UserChoosesTab(int index) override {
    // As a click on the tab does: the notebook switches, the program's events follow.
    auto* nb = dynamic_cast<Gtk::Notebook*>(
        FindWidget(gtk::ToUtf8(mw::kName), gtk::ToUtf8(mw::高级选择夹1)));
    ASSERT_NE(nb, nullptr);
    nb->set_current_page(index);
  }
  void UserReleasesLeftButton(const char* control) override {
    Gtk::Widget* w = FindWidget(gtk::ToUtf8(mw::kName), gtk::ToUtf8(control));
    ASSERT_NE(w, nullptr);
    GdkEvent* e = gdk_event_new(GDK_BUTTON_RELEASE);
    // gdk_event_free releases the event's window, so the event needs a reference of its own.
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
    // An empty middle part leaves m_dir/contract.ini; the other folder is never created, so a file
    // there cannot be opened for writing.
    return gtk::FromUtf8((m_dir / (writable ? "" : "no-such-folder") / "contract.ini").string());
  }
  bool FlagsSecondBind() override { return false; }
  std::string WorkingFolder() override { return m_dir.string(); }
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // method returns.
  void MakeLocalFile(const std::string& name) override { std::ofstream(m_dir / name) << "<p>"; }

 private:
  std::unique_ptr<Platform> m_platform;
  std::filesystem::path m_dir, m_before;
};

}  // namespace

// A plain function, so that each test can make its own subject in SetUp through the pointer it
// gets as parameter.
std::unique_ptr<Subject> MakeDoubleSubject() {
  return std::make_unique<DoubleSubject>();
}

std::unique_ptr<Subject> MakeGtkSubject() {
  return std::make_unique<GtkSubject>();
}

}  // namespace kivo::test
