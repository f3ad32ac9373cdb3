// A page's own dialogs, end to end: an alert loop that must not trap its tab, the offer to
// silence a page, and the questions a page asks.
#include "tests/e2e/GuardPages.h"

namespace kivo::test {
namespace {

class ScriptDialogsE2e : public ::testing::Test {
 protected:
  void SetUp() override { RemoveIniFiles(); }
};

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
TEST_F(ScriptDialogsE2e, AnAlertLoopInTabZeroGivesWayToATypedAddressAndTheToolbar) {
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
TEST_F(ScriptDialogsE2e, TheThirdDialogOffersToSilenceThePageUntilItsNextPage) {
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
TEST_F(ScriptDialogsE2e, ConfirmPromptAndTheLeaveQuestionAnswerThePageAsTheUserChose) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/questions.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Questions"));
    ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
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

// A pop-up's page shares its opener's web process. When the pop-up's loop of alerts has to be
// ended with that process, the opener's page is lost as in a crash, and its tab says so.
TEST_F(ScriptDialogsE2e, EndingAPopUpsAlertLoopShowsItsOpenerAsCrashed) {
  PageServer server(kGuardPages);
  LiveProgram live({server.Url("/opener.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), "Opener"));
    ASSERT_TRUE(WaitForPageDrawn(live.FrontPage()));
    Click(Pages(live), 200, 200);
    ASSERT_TRUE(WaitFor([&] { return Tabs(live) == 2; }, 15000));
    ASSERT_NE(NextDialog(), nullptr);
    EXPECT_EQ(live.P().strips.CurrentTab(live.Main(mw8::高级选择夹1)), 1);
    TypeAddressNow(live, server.Url("/plain.html"));
    EXPECT_TRUE(live.WaitForTitle(live.Box(2), "Plain")) << U8(live.P().boxes.Title(live.Box(2)));
    EXPECT_TRUE(live.WaitForTitle(live.Box(1), "页面已崩溃"))
        << U8(live.P().boxes.Title(live.Box(1)));
    EXPECT_EQ(U8(live.P().boxes.Address(live.Box(1))), server.Url("/opener.html"));
    EXPECT_TRUE(NoDialogFor(1000));
  });
}

}  // namespace
}  // namespace kivo::test
