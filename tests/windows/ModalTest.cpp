// Modal windows: built anew at each opening, Created before they show, closed by the
// program or the close box; the sender stack across them; message and question boxes; label
// texts.
#include "tests/windows/GuiHarness.h"
#include "ui8/BookmarkWindow.h"
#include "ui8/MainWindow.h"
#include "ui8/UpdateWindow.h"

namespace kivo::test {
namespace {

namespace bw8 = ui8::BookmarkWindow;
namespace mw8 = ui8::MainWindow;
namespace uw8 = ui8::UpdateWindow;

// Opens modal windows and dialogs over the running main window and checks them while their opener
// is still waiting. OpenModal, MessageBox and Confirm return only after closing, so a one-shot
// timer has to be set beforehand, either next to the call or in the window's Created handler. It
// fires while the window is open, inspects it and closes it. The results go into variables of the
// test body, which are checked once the call has returned.
constexpr const char* kMain = mw8::kName;

// Searches by widget name, not by title, since titles can change. The null result matters too: it
// is how a test sees that a window is gone after closing.
Gtk::Window* Toplevel(const std::string& name) {
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_name() == name) return top;
  return nullptr;
}

TEST(Modal, CreatedRunsBeforeTheWindowShowsAndOpenModalReturnsAfterClose) {
  auto p = MakePlatform();
  std::vector<std::string> steps;
  int created = 0;
  p->windows.Bind(bw8::kName, "", Event::Created, [&](const EventArgs&) {
    ++created;
    // The window already exists at Created but must not be visible yet; a missing one would be
    // recorded as shown and fail the comparison later.
    Gtk::Window* w = Toplevel(bw8::kName);
    steps.push_back(w && !w->get_visible() ? "created hidden" : "created shown");
    EXPECT_EQ(p->windows.Sender(), p->windows.Find(bw8::kName, ""));
    // Set while the window is still hidden; the timer checks that the text is there once it shows.
    p->windows.SetText(p->windows.Find(bw8::kName, Gb(bw8::编辑框1)), Gb("地址"));
    // Set from within Created because OpenModal does not return until the window closes. The
    // callback runs after this handler has ended, so it may use variables of the test body but not
    // the handler's own w.
    Glib::signal_timeout().connect_once(
        [&] {
          Gtk::Window* shown = Toplevel(bw8::kName);
          steps.push_back(shown && shown->get_visible() ? "shown" : "not shown");
          EXPECT_TRUE(shown->get_modal());
          EXPECT_EQ(shown->get_transient_for(), Toplevel(kMain));
          EXPECT_FALSE(shown->get_resizable()) << "frame=fixed";
          EXPECT_EQ(dynamic_cast<Gtk::Entry*>(FindWidget(bw8::kName, bw8::编辑框1))->get_text(),
                    "地址");
          // The count of Created events tells the rounds apart: the first closes through the
          // program, the second through the close box, and both must end OpenModal in the same
          // way.
          if (created == 1) {
            p->windows.CloseWindow(p->windows.Find(bw8::kName, ""));
          } else {
            gtk_window_close(shown->gobj());  // what the close box does
          }
        },
        300);
  });
  Scripted s(*p, kMain, [&] {
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      steps.clear();
      p->windows.OpenModal(bw8::kName);
      steps.push_back("returned");
      // The order is the point: hidden at Created, visible later, and control back in the caller
      // last of all.
      EXPECT_EQ(steps, (std::vector<std::string>{"created hidden", "shown", "returned"}));
      // After closing, neither the platform nor GTK may still know the window; the next round has
      // to build it anew.
      EXPECT_FALSE(p->windows.Find(bw8::kName, "").Valid());
      EXPECT_EQ(Toplevel(bw8::kName), nullptr) << "destroyed after closing";
    }
    // One Created for each opening shows that the second round did not reuse the first window.
    EXPECT_EQ(created, 2);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(Modal, SenderStackSurvivesANestedModalWindow) {
  auto p = MakePlatform();
  std::vector<ComponentRef> senders;
  p->windows.Bind(kMain, Gb(mw8::图形按钮9), Event::Clicked, [&](const EventArgs&) {
    senders.push_back(p->windows.Sender());
    // Opens a window from inside a running handler, so the events of that window are handled while
    // this click is still in progress.
    p->windows.OpenModal(bw8::kName);
    senders.push_back(p->windows.Sender());
  });
  p->windows.Bind(bw8::kName, "", Event::Created, [&](const EventArgs&) {
    Glib::signal_timeout().connect_once([&] { ClickCentre(*FindWidget(bw8::kName, bw8::按钮2)); },
                                        300);
  });
  ComponentRef cancel;
  p->windows.Bind(bw8::kName, Gb(bw8::按钮2), Event::Clicked, [&](const EventArgs&) {
    senders.push_back(p->windows.Sender());
    // Fetched while the window is open, since Find gives no valid reference after it has closed.
    cancel = p->windows.Find(bw8::kName, Gb(bw8::按钮2));
    p->windows.CloseWindow(p->windows.Find(bw8::kName, ""));
  });
  Scripted s(*p, kMain, [&] {
    ClickCentre(*FindWidget(kMain, mw8::图形按钮9));
    // The third entry is written only after OpenModal has returned inside the first click's
    // handler. The longer limit covers opening, the timer and closing.
    ASSERT_TRUE(WaitFor([&] { return senders.size() == 3; }, 10000));
    const ComponentRef star = p->windows.Find(kMain, Gb(mw8::图形按钮9));
    EXPECT_EQ(senders[0], star);
    EXPECT_EQ(senders[1], cancel);
    // The inner click has come and gone, yet the outer handler must see its own button as the
    // sender again.
    EXPECT_EQ(senders[2], star);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(Modal, MessageBoxWaitsForOk) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    // Shows that the timer really found the box; otherwise a MessageBox that returned at once
    // would pass.
    bool sawDialog = false;
    Glib::signal_timeout().connect_once(
        [&] {
          auto* dialog = dynamic_cast<Gtk::MessageDialog*>(Toplevel("MessageBox"));
          ASSERT_NE(dialog, nullptr);
          sawDialog = true;
          EXPECT_EQ(dialog->get_title(), "KIVO浏览器M1");
          EXPECT_EQ(dialog->property_text().get_value(), "当前收藏夹为空！");
          EXPECT_EQ(dialog->get_transient_for(), Toplevel(kMain));
          auto* icon = dynamic_cast<Gtk::Image*>(FindIn(GTK_WIDGET(dialog->gobj()), "MessageIcon"));
          ASSERT_NE(icon, nullptr);
          EXPECT_EQ(icon->property_icon_name().get_value(), "dialog-information");
          EXPECT_TRUE(icon->get_mapped());
          Screenshot("shot-MessageBox.png");
          // A real click on OK, which lets the waiting MessageBox call below return.
          ClickCentre(*dialog->get_widget_for_response(Gtk::RESPONSE_OK));
        },
        500);
    p->desktop.MessageBox(Gb("当前收藏夹为空！"));
    EXPECT_TRUE(sawDialog);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(Modal, QuestionBoxAnswersWithItsButtons) {
  auto p = MakePlatform();
  Scripted s(*p, kMain, [&] {
    // Closing the box without a choice must count as a refusal, just like Cancel.
    for (const auto& [response, answer] :
         {std::pair{Gtk::RESPONSE_OK, true}, std::pair{Gtk::RESPONSE_CANCEL, false},
          std::pair{Gtk::RESPONSE_DELETE_EVENT, false}}) {
      SCOPED_TRACE(answer);
      bool sawDialog = false;
      // The response is copied into the callback under its own name, because C++17 does not let a
      // lambda capture a structured binding directly.
      Glib::signal_timeout().connect_once(
          [&, response = response] {
            auto* dialog = dynamic_cast<Gtk::MessageDialog*>(Toplevel("QuestionBox"));
            ASSERT_NE(dialog, nullptr);
            sawDialog = true;
            EXPECT_EQ(dialog->get_title(), "KIVO浏览器M1");
            EXPECT_EQ(dialog->property_text().get_value(), "确定要退出吗？");
            EXPECT_EQ(dialog->get_transient_for(), Toplevel(kMain));
            auto* ok =
                dynamic_cast<Gtk::Button*>(dialog->get_widget_for_response(Gtk::RESPONSE_OK));
            auto* cancel =
                dynamic_cast<Gtk::Button*>(dialog->get_widget_for_response(Gtk::RESPONSE_CANCEL));
            // Both buttons must exist before their labels are read through the pointers.
            ASSERT_TRUE(ok && cancel);
            EXPECT_EQ(ok->get_label(), "确定");
            EXPECT_EQ(cancel->get_label(), "取消");
            // The close box has no button widget in the dialog to click on, so the window is asked
            // to close instead.
            if (response == Gtk::RESPONSE_DELETE_EVENT) {
              gtk_window_close(GTK_WINDOW(dialog->gobj()));  // the close box
            } else {
              if (response == Gtk::RESPONSE_OK) Screenshot("shot-QuestionBox.png");
              ClickCentre(*dialog->get_widget_for_response(response));
            }
          },
          500);
      EXPECT_EQ(p->desktop.Confirm(Gb("确定要退出吗？")), answer);
      EXPECT_TRUE(sawDialog);
    }
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(Modal, LabelsButtonsAndColours) {
  auto p = MakePlatform();
  bool checked = false;
  p->windows.Bind(uw8::kName, "", Event::Created, [&](const EventArgs&) {
    Glib::signal_timeout().connect_once(
        [&] {
          const ComponentRef label = p->windows.Find(uw8::kName, Gb(uw8::透明标签5));
          const ComponentRef hidden = p->windows.Find(uw8::kName, Gb(uw8::按钮2));
          // Covers what a conversion could lose: a line break of two characters, a trailing space
          // and a four-byte character.
          const std::string text = Gb("第一行\r\n第二行 ") + "\x81\x30\x81\x30";
          p->windows.SetText(label, text);
          EXPECT_EQ(p->windows.GetText(label), text) << "exactly the bytes set";
          auto* widget = dynamic_cast<Gtk::Label*>(FindWidget(uw8::kName, uw8::透明标签5));
          // The label shows a bare line feed and the four bytes as the single character U+0080,
          // while GetText above still returns the original bytes.
          EXPECT_EQ(widget->get_text(), "第一行\n第二行 \u0080");

          EXPECT_EQ(p->windows.GetInt(label, Prop::TextColor), 0x0000FF);  // as described
          p->windows.SetInt(label, Prop::TextColor, 0x00FF00);
          EXPECT_EQ(p->windows.GetInt(label, Prop::TextColor), 0x00FF00);
          // Read from the widget's computed style, which proves that the colour reached GTK and
          // was not merely stored as a property.
          const Gdk::RGBA colour =
              widget->get_style_context()->get_color(widget->get_state_flags());
          EXPECT_NEAR(colour.get_green(), 1.0, 0.01);
          EXPECT_NEAR(colour.get_red(), 0.0, 0.01);

          EXPECT_EQ(p->windows.GetInt(hidden, Prop::Visible), 0);
          Gtk::Widget* button = FindWidget(uw8::kName, uw8::按钮2);
          EXPECT_FALSE(button->get_mapped());
          p->windows.SetInt(hidden, Prop::Visible, 1);
          // The button starts hidden by its description, so it has to be mapped by this change.
          EXPECT_TRUE(WaitFor([&] { return button->get_mapped(); }));
          p->windows.SetText(hidden, Gb("下载"));
          EXPECT_EQ(dynamic_cast<Gtk::Button*>(button)->get_label(), "下载");
          EXPECT_EQ(p->windows.GetText(hidden), Gb("下载"));

          // With an empty control name the reference is the window, and its text is the title.
          const ComponentRef window = p->windows.Find(uw8::kName, "");
          EXPECT_EQ(p->windows.GetText(window), Gb("检测更新 - KIVO浏览器M1"));
          p->windows.SetText(window, Gb("新标题"));
          EXPECT_EQ(Toplevel(uw8::kName)->get_title(), "新标题");
          // Set before the window closes, because OpenModal then returns and the script reads it.
          checked = true;
          p->windows.CloseWindow(window);
        },
        300);
  });
  Scripted s(*p, kMain, [&] {
    p->windows.OpenModal(uw8::kName);
    EXPECT_TRUE(checked);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

}  // namespace
}  // namespace kivo::test
