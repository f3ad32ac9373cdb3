// What a hostile page tries on the user, end to end: a certificate page opened under the second
// click of a double click, a thousand pop-ups from one click, and alerts without end.
#include <glibmm/spawn.h>
#include <webkit2/webkit2.h>

#include "tests/e2e/LiveProgram.h"
#include "tests/support/PageScript.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;
namespace mw8 = ui8::MainWindow;

constexpr const char* kGuardPages = KIVO_SOURCE_DIR "/tests/e2e/guard_pages.py";
constexpr const char* kCertificateHeading = "此网站的安全证书有问题";

// How often the server's log has this line.
int Count(const std::string& log, const std::string& line) {
  std::istringstream in(log);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

bool Logged(const std::string& log, const std::string& line) {
  return Count(log, line) > 0;
}

// The page area: every box shows there, the one in front visible.
Gtk::Stack& Pages(LiveProgram& live) {
  return *dynamic_cast<Gtk::Stack*>(live.Widget(mw8::超文本浏览框1)->get_parent());
}

// The script's result as text in the page in front, "" when it gave none in time.
std::string Evaluate(LiveProgram& live, const std::string& script) {
  return PageScriptResult(Pages(live).get_visible_child(), script, 10000 * kDeadlineRoom);
}

int Tabs(LiveProgram& live) {
  return live.Prog().globals.BrowserList.Length();
}

class PageGuardsE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
  void TearDown() override {
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }
  // A certificate for 127.0.0.1 that nobody vouches for, made now: {certificate, key}.
  std::vector<std::string> MakeCertificate() {
    m_dir = fs::temp_directory_path() / ("kivo-guards-" + std::to_string(getpid()));
    fs::create_directories(m_dir);
    const std::string cert = (m_dir / "cert.pem").string(), key = (m_dir / "key.pem").string();
    std::string out, err;
    int status = -1;
    Glib::spawn_sync(
        m_dir.string(),
        std::vector<std::string>{"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                 "-keyout", key, "-out", cert, "-days", "30", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        Glib::SpawnFlags::SPAWN_SEARCH_PATH, {}, &out, &err, &status);
    EXPECT_EQ(status, 0) << err;
    return {cert, key};
  }
  fs::path m_dir;
};

// The user double-clicks on a page; its first press opens a pop-up whose certificate page
// appears where the second click lands, on the button. That click goes nowhere, nor does one
// just after the page went away and came back; one after a second's look goes on.
TEST_F(PageGuardsE2e, TheCertificateButtonTakesNoClickUntilThePageHasBeenSeenForASecond) {
  PageServer server(kGuardPages, MakeCertificate());
  LiveProgram live({server.Url("/double.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Double"));
    Gtk::Stack& pages = Pages(live);
    // Where the button of a pop-up's certificate page lies: seen once, from a single click.
    Click(pages, 200, 300);
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 15000));
    ASSERT_TRUE(live.WaitForTitle(live.Box(2), kCertificateHeading));
    const std::string address = U8(live.P().boxes.Address(live.Box(2)));
    EXPECT_EQ(address.rfind("https://127.0.0.1:", 0), 0u) << address;
    EXPECT_EQ(Evaluate(live, "document.getElementById('opened').textContent"),
              "此页面由另一个网页打开。请确认地址后再继续。");
    const std::string rect = "document.getElementById('continue').getBoundingClientRect()";
    const int x = std::atoi(Evaluate(live, "Math.round(" + rect + ".left + 20)").c_str());
    const int y = std::atoi(Evaluate(live, "Math.round(" + rect + ".top + 8)").c_str());
    ASSERT_GT(y, 0);
    Xdo("key --clearmodifiers ctrl+w");
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 1; }));

    // The double click: its second click comes as soon as the page is there. A machine too
    // busy to click that soon tries again.
    int sx = 0, sy = 0;
    ScreenPoint(pages, x, y, sx, sy);
    Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
    Pump(200);
    bool quick = false;
    for (int attempt = 0; attempt < 3 && !quick; ++attempt) {
      if (Tabs(live) == 2) {
        Xdo("key --clearmodifiers ctrl+w");
        ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 1; }));
        Pump(300);
      }
      Xdo("click 1");
      ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 15000));
      ASSERT_TRUE(live.WaitForTitle(live.Box(2), kCertificateHeading));
      const auto seen = std::chrono::steady_clock::now();
      Xdo("click 1");
      quick = std::chrono::steady_clock::now() - seen < std::chrono::milliseconds(500);
    }
    ASSERT_TRUE(quick) << "no second click came within half a second of the page";
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), kCertificateHeading);
    EXPECT_FALSE(Logged(server.Log(), "https /secure.html")) << server.Log();

    // Away to the opener's tab and back: the second starts again.
    Xdo("key --clearmodifiers ctrl+1");
    ASSERT_TRUE(
        WaitFor([&] { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)) == 0; }));
    Pump(300);
    Xdo("key --clearmodifiers ctrl+2");
    ASSERT_TRUE(
        WaitFor([&] { return live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)) == 1; }));
    Xdo("click 1");
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), kCertificateHeading);
    EXPECT_FALSE(Logged(server.Log(), "https /secure.html")) << server.Log();

    // Another window takes the focus for a moment: the second starts again too.
    {
      Gtk::Window other;
      other.set_title("other");
      other.set_default_size(200, 100);
      other.show();
      other.present();
      ASSERT_TRUE(WaitFor([&] { return other.is_active(); }));
      other.hide();
    }
    auto* window = dynamic_cast<Gtk::Window*>(Pages(live).get_toplevel());
    ASSERT_TRUE(WaitFor([&] { return window->is_active(); }));
    Xdo("click 1");
    Pump(1500);
    EXPECT_EQ(U8(live.P().boxes.Title(live.Box(2))), kCertificateHeading);
    EXPECT_FALSE(Logged(server.Log(), "https /secure.html")) << server.Log();

    // Seen for more than a second now: the user's click goes on.
    Screenshot("certificate-popup.png");
    Xdo("click 1");
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Secure page"));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(2))), address);
    EXPECT_TRUE(Logged(server.Log(), "https /secure.html")) << server.Log();
  });
}

std::string StatusBar(LiveProgram& live) {
  return U8(live.P().windows.GetText(live.Main(mw8::状态条1)));
}

// One click asks for a thousand windows: one opens, in a tab of its own, and the page hears
// null for the rest, which the status bar counts once the user is back at the page. Every
// click is one more window; a new page starts the count again.
TEST_F(PageGuardsE2e, OneClickOpensOnePopUpAndTheStatusBarCountsTheRefusedOnes) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/flood.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Flood"));
    const ComponentRef strip = live.Main(mw8::高级选择夹1);
    auto floodOnce = [&](const std::string& said) {
      ASSERT_TRUE(WaitFor([&] { return live.P().strips.CurrentTab(strip) == 0; }));
      const int before = Tabs(live);
      Click(Pages(live), 150, 50);  // the page's button
      ASSERT_TRUE(live.WaitForTitle(live.Box(1), "opened 1 of 1000"))
          << U8(live.P().boxes.Title(live.Box(1)));
      EXPECT_TRUE(WaitFor([&] { return Tabs(live) == before + 1; }));
      EXPECT_TRUE(live.WaitForTitle(live.Box(before + 1), "Target"));
      Pump(1000);
      EXPECT_EQ(Tabs(live), before + 1);
      EXPECT_EQ(live.P().strips.TabCount(strip), before + 2);
      EXPECT_EQ(live.P().strips.CurrentTab(strip), before);  // the pop-up in front
      Xdo("key --clearmodifiers ctrl+1");
      EXPECT_TRUE(WaitFor([&] { return StatusBar(live) == said; })) << StatusBar(live);
    };
    floodOnce("已阻止此网页打开 999 个弹出窗口");
    Screenshot("popups-blocked.png");
    floodOnce("已阻止此网页打开 1998 个弹出窗口");
    live.P().boxes.Act(live.Box(1), BrowseAction::Reload);
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Flood"));
    floodOnce("已阻止此网页打开 999 个弹出窗口");
    // No view was made for a refused one: the server heard of one window per click.
    EXPECT_EQ(Count(server.Log(), "http /target.html?0"), 3) << server.Log();
  });
}

// The page's dialog on screen now, or null.
Gtk::Dialog* ShownDialog() {
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_name() == "ScriptDialog" && top->get_mapped())
      return dynamic_cast<Gtk::Dialog*>(top);
  return nullptr;
}

// The next dialog of the page, one not seen before; null when none comes.
Gtk::Dialog* NextDialog() {
  Gtk::Dialog* shown = nullptr;
  WaitFor(
      [&] {
        shown = ShownDialog();
        return shown && !shown->get_data("seen");
      },
      15000);
  if (shown && shown->get_data("seen")) return nullptr;
  if (shown) shown->set_data("seen", shown);
  return shown;
}

// Whether, once the one shown now has gone, no dialog of the page shows for this long.
bool NoDialogFor(int ms) {
  if (!WaitFor([] { return ShownDialog() == nullptr; })) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (ShownDialog()) return false;
    Pump(20);
  }
  return true;
}

// A click that does not wait for the window to have the focus: the page's dialog has it.
void ClickNow(Gtk::Widget& widget) {
  int sx = 0, sy = 0;
  ScreenPoint(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2, sx, sy);
  Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
  Pump(150);
  Xdo("click 1");
  Pump(300);
}

void TypeAddressNow(LiveProgram& live, const std::string& address) {
  ClickNow(*live.Widget(mw8::编辑框1));
  Xdo("key --clearmodifiers ctrl+a");
  Xdo("type --delay 5 '" + address + "'");
  Xdo("key --clearmodifiers Return");
}

std::string Title(LiveProgram& live) {
  return U8(live.P().boxes.Title(live.Box(1)));
}

// while (true) alert(...) in tab 0, which cannot be closed. Whatever the user asks of the tab
// while an alert shows ends the alerts and acts: an address typed, and each of the toolbar's
// back, forward, reload and stop.
TEST_F(PageGuardsE2e, AnAlertLoopInTabZeroGivesWayToATypedAddressAndTheToolbar) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/alerts.html")});
  live.Run([&] {
    Gtk::Dialog* dialog = NextDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(LabelText(*dialog, "ScriptDialogHeading"), "127.0.0.1 上的网页显示：");
    EXPECT_EQ(LabelText(*dialog, "ScriptDialogText"), "一次又一次");
    EXPECT_EQ(In(*dialog, "ScriptDialogSilence"), nullptr);  // not yet: the first one
    EXPECT_EQ(In(*dialog, "ScriptDialogCancel"), nullptr);   // an alert has only 确定
    EXPECT_EQ(LabelText(*dialog, "ScriptDialogOK"), "确定");
    EXPECT_EQ(live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)), 0);
    TypeAddressNow(live, server.Url("/plain.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Plain")) << Title(live);
    EXPECT_EQ(live.Caption(), "Plain - KIVO浏览器M1");
    EXPECT_TRUE(NoDialogFor(1000));

    // The toolbar, each button while an alert of the loop shows. Back to the loop first.
    const struct {
      const char* button;
      const char* title;  // the page then shown
      int loads;          // of the loop's page, by then
      bool alerts;        // it shows alerts again
    } steps[] = {{mw8::图形按钮4, "Alerts", 2, true},
                 {mw8::图形按钮5, "Plain", 2, false},
                 {mw8::图形按钮4, "Alerts", 3, true},
                 {mw8::图形按钮3, "Alerts", 4, true},
                 {mw8::图形按钮2, "Alerts", 4, false}};
    bool alerts = false;
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(step.button) + " to " + step.title);
      EXPECT_TRUE(!alerts || ShownDialog()) << "an alert shows as the button is clicked";
      ClickNow(*live.Widget(step.button));
      EXPECT_TRUE(live.WaitForTitle(live.Box(1), step.title)) << Title(live);
      EXPECT_TRUE(step.alerts ? NextDialog() != nullptr : NoDialogFor(3000));
      alerts = step.alerts;
      EXPECT_EQ(Count(server.Log(), "http /alerts.html"), step.loads) << server.Log();
    }
  });
}

// The third alert within a few seconds offers to silence the page, and choosing it does; F5
// (in the window, or with a dialog in front) brings the page, and its dialogs, back; Esc, in
// the window or on the dialog, then ends them, and a typed address still loads.
TEST_F(PageGuardsE2e, TheThirdDialogOffersToSilenceThePageUntilItsNextPage) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/alerts.html")});
  live.Run([&] {
    for (int k = 1; k <= 3; ++k) {
      Gtk::Dialog* dialog = NextDialog();
      ASSERT_NE(dialog, nullptr) << "dialog " << k;
      Gtk::Widget* silence = In(*dialog, "ScriptDialogSilence");
      ASSERT_EQ(silence != nullptr, k == 3) << "dialog " << k;
      if (silence) {
        EXPECT_EQ(dynamic_cast<Gtk::CheckButton*>(silence)->get_label(), "禁止此网页再显示对话框");
        ClickCentre(*silence);
        Screenshot("script-dialog-choice.png");
      }
      ClickCentre(*In(*dialog, "ScriptDialogOK"));
    }
    EXPECT_TRUE(NoDialogFor(3000));
    EXPECT_EQ(Title(live), "Alerts");

    // F5: the page again, a new page whose dialogs show, from the first.
    auto* window = dynamic_cast<Gtk::Window*>(Pages(live).get_toplevel());
    ASSERT_TRUE(WaitFor([&] { return window->is_active(); }));
    Xdo("key --clearmodifiers F5");
    Gtk::Dialog* again = NextDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(In(*again, "ScriptDialogSilence"), nullptr);
    EXPECT_EQ(Count(server.Log(), "http /alerts.html"), 2) << server.Log();
    // F5 works with the dialog in front too.
    ASSERT_TRUE(WaitFor([&] { return again->is_active(); }));
    Xdo("key --clearmodifiers F5");
    again = NextDialog();  // only a new page shows one
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Count(server.Log(), "http /alerts.html"), 3) << server.Log();

    // Esc on the dialog ends this one and the loop's next ones.
    ASSERT_TRUE(WaitFor([&] { return again->is_active(); }));
    Xdo("key --clearmodifiers Escape");
    EXPECT_TRUE(NoDialogFor(3000));
    EXPECT_EQ(Title(live), "Alerts");
    // Esc in the window ends them for this page.
    Xdo("key --clearmodifiers F5");
    ASSERT_NE(NextDialog(), nullptr);
    EXPECT_EQ(Count(server.Log(), "http /alerts.html"), 4) << server.Log();
    ClickNow(*live.Widget(mw8::编辑框1));
    ASSERT_TRUE(WaitFor([&] { return window->is_active(); }));
    Xdo("key --clearmodifiers Escape");
    EXPECT_TRUE(NoDialogFor(3000));
    TypeAddressNow(live, server.Url("/plain.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Plain")) << Title(live);
  });
}

// The page's questions in the program's own dialogs: each answer reaches the page as given,
// and the question before leaving keeps the page or leaves it.
TEST_F(PageGuardsE2e, ConfirmPromptAndTheLeaveQuestionAnswerThePageAsTheUserChose) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/questions.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Questions"));
    Click(Pages(live), 200, 200);
    Gtk::Dialog* confirm = NextDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(LabelText(*confirm, "ScriptDialogText"), "确定吗？");
    EXPECT_EQ(In(*confirm, "ScriptDialogInput"), nullptr);
    ClickCentre(*In(*confirm, "ScriptDialogCancel"));
    Gtk::Dialog* prompt = NextDialog();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(EntryText(*prompt, "ScriptDialogInput"), "默认");
    SetEntryText(*prompt, "ScriptDialogInput", "abc");
    ClickCentre(*In(*prompt, "ScriptDialogOK"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "answered false abc")) << Title(live);

    Pump(1500);  // a page that asked a moment ago may be in a loop of questions: not this one
    live.TypeAddress(server.Url("/plain.html"));
    Gtk::Dialog* leave = NextDialog();
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(LabelText(*leave, "ScriptDialogHeading"), "要离开此网页吗？");
    EXPECT_EQ(LabelText(*leave, "ScriptDialogCancel"), "留在此页");
    ClickCentre(*In(*leave, "ScriptDialogCancel"));
    Pump(1000);
    EXPECT_EQ(Title(live), "answered false abc");
    live.TypeAddress(server.Url("/plain.html"));
    leave = NextDialog();
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(LabelText(*leave, "ScriptDialogOK"), "离开此页");
    ClickCentre(*In(*leave, "ScriptDialogOK"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "Plain"));
  });
}

}  // namespace
}  // namespace kivo::test
