// Browse boxes in the main window: copies share the template's name, handlers and place
// (one stack), raising picks the one shown, destroying takes it away; page events and
// new-window requests reach the handlers with the box that raised them.
#include "tests/windows/GuiHarness.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;

constexpr const char* kMain = mw8::kName;

Gtk::Stack& BrowseStack() {
  auto* stack = dynamic_cast<Gtk::Stack*>(FindWidget(kMain, mw8::超文本浏览框1)->get_parent());
  EXPECT_NE(stack, nullptr);
  return *stack;
}

TEST(BrowseBox, CopiesShareNameHandlersAndPlace) {
  auto p = MakePlatform();
  std::vector<ComponentRef> titled;
  p->windows.Bind(kMain, Gb(mw8::超文本浏览框1), Event::TitleChanged,
                  [&](const EventArgs&) { titled.push_back(p->windows.Sender()); });
  Scripted s(*p, kMain, [&] {
    const ComponentRef first = p->windows.Find(kMain, Gb(mw8::超文本浏览框1));
    const ComponentRef copy = p->boxes.CloneBrowseBox(first);
    ASSERT_TRUE(copy.Valid());
    EXPECT_NE(copy, first);
    EXPECT_EQ(p->windows.Find(kMain, Gb(mw8::超文本浏览框1)), first)
        << "the name finds the template";
    Gtk::Stack& stack = BrowseStack();
    ASSERT_EQ(stack.get_children().size(), 2u);
    Gtk::Widget* copyView = stack.get_children().back();
    EXPECT_EQ(copyView->get_name(), mw8::超文本浏览框1);

    // One place for all: sizing any box sizes the stack, so every box.
    p->windows.SetInt(copy, Prop::Width, 600);
    p->windows.SetInt(first, Prop::Height, 250);
    EXPECT_EQ(p->windows.GetInt(first, Prop::Width), 600);
    EXPECT_EQ(p->windows.GetInt(copy, Prop::Height), 250);
    EXPECT_EQ(p->windows.GetInt(copy, Prop::Top), 64);
    ASSERT_TRUE(WaitFor([&] { return stack.get_allocated_width() == 600; }));
    EXPECT_EQ(stack.get_allocated_height(), 250);

    p->windows.Raise(copy);
    EXPECT_EQ(stack.get_visible_child(), copyView);
    p->windows.Focus(copy);
    EXPECT_TRUE(WaitFor([&] { return copyView->has_focus(); }));
    p->windows.Raise(first);
    EXPECT_NE(stack.get_visible_child(), copyView);

    // A page event of the copy reaches the template's handler, with the copy as sender.
    p->boxes.SetAddress(copy, "about:Tabs");
    ASSERT_TRUE(WaitFor([&] { return !titled.empty(); }, 10000));
    EXPECT_EQ(titled.front(), copy);
    EXPECT_EQ(p->boxes.Address(copy), "about:Tabs");
    EXPECT_EQ(p->boxes.Address(first), "");

    p->windows.Destroy(copy);
    EXPECT_EQ(stack.get_children().size(), 1u);
    EXPECT_EQ(p->windows.GetInt(copy, Prop::Width), 0) << "a destroyed box answers quietly";
    Pump(200);
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

TEST(BrowseBox, NewWindowRequestCarriesTheAddress) {
  auto p = MakePlatform();
  std::vector<std::string> asked;
  int titles = 0;
  p->windows.Bind(kMain, Gb(mw8::超文本浏览框1), Event::TitleChanged,
                  [&](const EventArgs&) { ++titles; });
  p->windows.Bind(kMain, Gb(mw8::超文本浏览框1), Event::NewWindowRequested,
                  [&](const EventArgs& a) { asked.push_back(a.address); });
  Scripted s(*p, kMain, [&] {
    const ComponentRef first = p->windows.Find(kMain, Gb(mw8::超文本浏览框1));
    p->windows.SetInt(first, Prop::Width, 700);
    p->windows.SetInt(first, Prop::Height, 300);
    p->boxes.SetAddress(
        first,
        "data:text/html,<title>t</title><a target=_blank href='http://new.invalid/x'"
        " style='display:block;width:600px;height:200px'>open</a>");
    ASSERT_TRUE(WaitFor([&] { return titles > 0; }, 10000));
    Pump(300);
    Gtk::Widget* view = FindWidget(kMain, mw8::超文本浏览框1);
    Click(*view, 100, 60);
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }, 10000));
    EXPECT_EQ(asked.front(), "http://new.invalid/x");
  });
  EXPECT_EQ(p->windows.Run(kMain), 0);
}

}  // namespace
}  // namespace kivo::test
