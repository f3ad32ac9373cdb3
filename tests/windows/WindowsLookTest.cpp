// Every window as its description draws it: size, names, places, legible texts, and a
// screenshot of each for a person to look at.
#include <atk/atk.h>

#include <map>

#include "platform/WindowDescription.h"
#include "platform/gtk/ClientArea.h"
#include "tests/windows/GuiHarness.h"

namespace kivo::test {
namespace {

WindowDesc Describe(const std::string& window) {
  WindowDesc desc;
  std::string error;
  const std::string text = Glib::file_get_contents(std::string(KIVO_SOURCE_DIR) +
                                                   "/resources/windows/" + window + ".desc");
  EXPECT_TRUE(ParseWindowDescriptionUtf8(text, desc, error)) << error;
  return desc;
}

gtk::ClientArea* ClientOf(const std::string& window) {
  for (auto* top : Gtk::Window::list_toplevels()) {
    if (top->get_name() != window || !top->get_visible()) continue;
    std::vector<Gtk::Widget*> todo{top};
    while (!todo.empty()) {
      Gtk::Widget* w = todo.back();
      todo.pop_back();
      if (auto* c = dynamic_cast<gtk::ClientArea*>(w)) return c;
      if (auto* box = dynamic_cast<Gtk::Container*>(w))
        for (auto* child : box->get_children()) todo.push_back(child);
    }
  }
  return nullptr;
}

// The described rectangle in client coordinates: parents' corners added; a page starts at
// its notebook's corner.
Gdk::Rectangle Described(const WindowDesc& desc, const ControlDesc& c) {
  int x = c.Int("left"), y = c.Int("top");
  for (const ControlDesc* p = desc.Control(c.Text("parent")); p;
       p = desc.Control(p->Text("parent"))) {
    x += p->Int("left");
    y += p->Int("top");
  }
  return Gdk::Rectangle(x, y, c.Int("width"), c.Int("height"));
}

std::string Show(const Gdk::Rectangle& r) {
  return std::to_string(r.get_x()) + "," + std::to_string(r.get_y()) + " " +
         std::to_string(r.get_width()) + "x" + std::to_string(r.get_height());
}

// The checks that hold for every window at its design size.
void CheckWindow(Platform& p, const std::string& window) {
  SCOPED_TRACE(window);
  const WindowDesc desc = Describe(window);
  gtk::ClientArea* client = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (client = ClientOf(window)) && client->get_allocated_width() > 1; }));
  Pump(200);
  const int width = desc.window.Int("width"), height = desc.window.Int("height");
  EXPECT_EQ(client->get_allocated_width(), width - 8);
  EXPECT_EQ(client->get_allocated_height(), height - 32);
  const ComponentRef ref = p.Find(window, "");
  ASSERT_TRUE(ref.Valid());
  EXPECT_EQ(p.GetInt(ref, Prop::Width), width);
  EXPECT_EQ(p.GetInt(ref, Prop::Height), height);

  for (const ControlDesc& c : desc.controls) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(p.Find(window, Gb(c.name)).Valid());
    Gtk::Widget* w = FindWidget(window, c.name);
    ASSERT_NE(w, nullptr);
    const char* id = atk_object_get_accessible_id(gtk_widget_get_accessible(w->gobj()));
    EXPECT_STREQ(id, c.name.c_str());
    if (c.kind == "menu" || c.kind == "item" || c.kind == "tab" || c.kind == "page") continue;
    const bool onPage = [&] {
      for (const ControlDesc* q = desc.Control(c.Text("parent")); q;
           q = desc.Control(q->Text("parent")))
        if (q->kind == "page") return true;
      return false;
    }();
    if (!w->get_mapped()) {
      EXPECT_TRUE(onPage || c.Int("visible", 1) == 0) << "not shown";
      continue;
    }
    Gdk::Rectangle want = Described(desc, c);
    if (c.kind == "status")
      want = Gdk::Rectangle(0, height - 32 - c.Int("height"), width - 8, c.Int("height"));
    EXPECT_EQ(Show(RectIn(*w, *client)), Show(want));
    int min = 0, nat = 0;
    if (c.kind == "edit" || c.kind == "button") {
      w->get_preferred_height(min, nat);
      EXPECT_LE(min, want.get_height()) << "the theme would clip it";
    }
    if (auto* label = dynamic_cast<Gtk::Label*>(w); label && !label->get_line_wrap()) {
      int tw = 0, th = 0;
      label->get_layout()->get_pixel_size(tw, th);
      EXPECT_LE(tw, want.get_width()) << "text wider than its label";
      EXPECT_LE(th, want.get_height()) << "text higher than its label";
    }
  }
}

// Opens window modally over the main window, checks it and screenshots it.
void LookAtModal(Platform& p, const std::string& window, const std::function<void()>& more = {}) {
  bool looked = false;
  p.Bind(window, "", Event::Created, [&](const EventArgs&) {
    Glib::signal_timeout().connect_once(
        [&] {
          CheckWindow(p, window);
          Screenshot("shot-" + window + ".png");
          if (more) more();
          looked = true;
          p.CloseWindow(p.Find(window, ""));
        },
        50);
  });
  p.OpenModal(window);
  EXPECT_TRUE(looked);
  EXPECT_FALSE(p.Find(window, "").Valid()) << "closed windows are gone";
}

TEST(WindowsLook, EveryWindowAsDescribed) {
  auto p = MakePlatform();
  Scripted s(*p, "MainWindow", [&] {
    CheckWindow(*p, "MainWindow");
    Screenshot("shot-MainWindow.png");
    LookAtModal(*p, "BookmarkWindow");
    LookAtModal(*p, "UpdateWindow");
    LookAtModal(*p, "ReleaseNotesWindow");
    LookAtModal(*p, "SettingsWindow", [&] {
      // The second page, chosen with a real click on its tab: only its children show.
      auto* notebook = dynamic_cast<Gtk::Notebook*>(FindWidget("SettingsWindow", "选择夹1"));
      ASSERT_NE(notebook, nullptr);
      Gtk::Widget* tab = notebook->get_tab_label(*FindWidget("SettingsWindow", "关于页"));
      ClickCentre(*tab);
      EXPECT_EQ(notebook->get_current_page(), 1);
      EXPECT_TRUE(FindWidget("SettingsWindow", "透明标签1")->get_mapped());
      EXPECT_FALSE(FindWidget("SettingsWindow", "编辑框1")->get_mapped());
      Screenshot("shot-SettingsWindow-about.png");
    });
  });
  EXPECT_EQ(p->Run("MainWindow"), 0);
}

}  // namespace
}  // namespace kivo::test
