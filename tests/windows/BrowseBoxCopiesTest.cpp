// Browse boxes in the main window: copies share the template's name, handlers and place
// (one stack), raising picks the one shown, destroying takes it away; page events and
// new-window requests reach the handlers with the box that raised them.
#include "tests/windows/GuiHarness.h"

namespace kivo::test {
namespace {

constexpr const char* kMain = "MainWindow";

Gtk::Stack& BrowseStack() {
  auto* stack = dynamic_cast<Gtk::Stack*>(FindWidget(kMain, "超文本浏览框1")->get_parent());
  EXPECT_NE(stack, nullptr);
  return *stack;
}

TEST(BrowseBox, CopiesShareNameHandlersAndPlace) {
  auto p = MakePlatform();
  std::vector<ComponentRef> titled;
  p->Bind(kMain, Gb("超文本浏览框1"), Event::TitleChanged,
          [&](const EventArgs&) { titled.push_back(p->Sender()); });
  Scripted s(*p, kMain, [&] {
    const ComponentRef first = p->Find(kMain, Gb("超文本浏览框1"));
    const ComponentRef copy = p->CloneBrowseBox(first);
    ASSERT_TRUE(copy.Valid());
    EXPECT_NE(copy, first);
    EXPECT_EQ(p->Find(kMain, Gb("超文本浏览框1")), first) << "the name finds the template";
    Gtk::Stack& stack = BrowseStack();
    ASSERT_EQ(stack.get_children().size(), 2u);
    Gtk::Widget* copyView = stack.get_children().back();
    EXPECT_EQ(copyView->get_name(), "超文本浏览框1");

    // One place for all: sizing any box sizes the stack, so every box.
    p->SetInt(copy, Prop::Width, 600);
    p->SetInt(first, Prop::Height, 250);
    EXPECT_EQ(p->GetInt(first, Prop::Width), 600);
    EXPECT_EQ(p->GetInt(copy, Prop::Height), 250);
    EXPECT_EQ(p->GetInt(copy, Prop::Top), 64);
    ASSERT_TRUE(WaitFor([&] { return stack.get_allocated_width() == 600; }));
    EXPECT_EQ(stack.get_allocated_height(), 250);

    p->Raise(copy);
    EXPECT_EQ(stack.get_visible_child(), copyView);
    p->Focus(copy);
    EXPECT_TRUE(WaitFor([&] { return copyView->has_focus(); }));
    p->Raise(first);
    EXPECT_NE(stack.get_visible_child(), copyView);

    // A page event of the copy reaches the template's handler, with the copy as sender.
    p->SetAddress(copy, "about:Tabs");
    ASSERT_TRUE(WaitFor([&] { return !titled.empty(); }, 10000));
    EXPECT_EQ(titled.front(), copy);
    EXPECT_EQ(p->Address(copy), "about:Tabs");
    EXPECT_EQ(p->Address(first), "");

    p->Destroy(copy);
    EXPECT_EQ(stack.get_children().size(), 1u);
    EXPECT_EQ(p->GetInt(copy, Prop::Width), 0) << "a destroyed box answers quietly";
    Pump(200);
  });
  EXPECT_EQ(p->Run(kMain), 0);
}

TEST(BrowseBox, NewWindowRequestCarriesTheAddress) {
  auto p = MakePlatform();
  std::vector<std::string> asked;
  int titles = 0;
  p->Bind(kMain, Gb("超文本浏览框1"), Event::TitleChanged, [&](const EventArgs&) { ++titles; });
  p->Bind(kMain, Gb("超文本浏览框1"), Event::NewWindowRequested,
          [&](const EventArgs& a) { asked.push_back(a.address); });
  Scripted s(*p, kMain, [&] {
    const ComponentRef first = p->Find(kMain, Gb("超文本浏览框1"));
    p->SetInt(first, Prop::Width, 700);
    p->SetInt(first, Prop::Height, 300);
    p->SetAddress(first,
                  "data:text/html,<title>t</title><a target=_blank href='http://new.invalid/x'"
                  " style='display:block;width:600px;height:200px'>open</a>");
    ASSERT_TRUE(WaitFor([&] { return titles > 0; }, 10000));
    Pump(300);
    Gtk::Widget* view = FindWidget(kMain, "超文本浏览框1");
    Click(*view, 100, 60);
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }, 10000));
    EXPECT_EQ(asked.front(), "http://new.invalid/x");
  });
  EXPECT_EQ(p->Run(kMain), 0);
}

}  // namespace
}  // namespace kivo::test
