// Every window as its description draws it: size, names, places, legible texts, pictures at
// the window's scale, and a screenshot of each for a person to look at. The same cases run
// on a window scale of 2 (GDK_SCALE=2), where the layout is the same and the pictures sharp.
#include <atk/atk.h>

#include <cstdlib>
#include <map>

#include "platform/WindowDescription.h"
#include "platform/gtk/widgets/ClientArea.h"
#include "tests/windows/GuiHarness.h"
#include "ui8/BookmarkWindow.h"
#include "ui8/MainWindow.h"
#include "ui8/ReleaseNotesWindow.h"
#include "ui8/SettingsWindow.h"
#include "ui8/UpdateWindow.h"

namespace kivo::test {
namespace {

namespace bw8 = ui8::BookmarkWindow;
namespace mw8 = ui8::MainWindow;
namespace rw8 = ui8::ReleaseNotesWindow;
namespace sw8 = ui8::SettingsWindow;
namespace uw8 = ui8::UpdateWindow;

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

// The window scale of the run: the scaled executable asks GTK for it before GTK starts.
#ifndef KIVO_LOOK_SCALE
#define KIVO_LOOK_SCALE 1
#endif
constexpr int RunScale() {
  return KIVO_LOOK_SCALE;
}
const bool kScaleAsked = setenv("GDK_SCALE", std::to_string(RunScale()).c_str(), 1) == 0 &&
                         unsetenv("GDK_DPI_SCALE") == 0;

// Screenshots of the scaled run do not take the place of the others.
std::string ShotFile(const std::string& name) {
  return "shot-" + name + (RunScale() > 1 ? "-x" + std::to_string(RunScale()) : "") + ".png";
}

// A picture drawn for the window's scale: at its own size, or, on a window scaled by 2, from
// the drawing at twice the size, pixel for pixel (a surface of device scale 2).
void CheckPicture(Gtk::Image& image, int width, int height) {
  ASSERT_EQ(image.get_scale_factor(), RunScale());
  if (RunScale() < 2) {
    ASSERT_EQ(image.get_storage_type(), Gtk::IMAGE_PIXBUF);
    EXPECT_EQ(image.get_pixbuf()->get_width(), width);
    EXPECT_EQ(image.get_pixbuf()->get_height(), height);
    return;
  }
  ASSERT_EQ(image.get_storage_type(), Gtk::IMAGE_SURFACE) << "a picture enlarged by GTK";
  cairo_surface_t* surface = nullptr;
  g_object_get(image.gobj(), "surface", &surface, nullptr);
  ASSERT_NE(surface, nullptr);
  double sx = 0, sy = 0;
  cairo_surface_get_device_scale(surface, &sx, &sy);
  EXPECT_EQ(sx, 2.0);
  EXPECT_EQ(sy, 2.0);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 2 * width);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 2 * height);
  cairo_surface_destroy(surface);
}

// The image a picture button or a tab shows.
Gtk::Image* ImageIn(Gtk::Widget& w) {
  if (auto* image = dynamic_cast<Gtk::Image*>(&w)) return image;
  if (auto* box = dynamic_cast<Gtk::Container*>(&w))
    for (auto* child : box->get_children())
      if (auto* image = ImageIn(*child)) return image;
  return nullptr;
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
  const ComponentRef ref = p.windows.Find(window, "");
  ASSERT_TRUE(ref.Valid());
  EXPECT_EQ(p.windows.GetInt(ref, Prop::Width), width);
  EXPECT_EQ(p.windows.GetInt(ref, Prop::Height), height);

  for (const ControlDesc& c : desc.controls) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(p.windows.Find(window, Gb(c.name)).Valid());
    Gtk::Widget* w = FindWidget(window, c.name);
    ASSERT_NE(w, nullptr);
    const char* id = atk_object_get_accessible_id(gtk_widget_get_accessible(w->gobj()));
    EXPECT_STREQ(id, c.name.c_str());
    if (c.kind == "tab" && c.Int("image", -1) >= 0) {
      Gtk::Image* image = ImageIn(*w);
      ASSERT_NE(image, nullptr);
      CheckPicture(*image, 16, 16);
    }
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
    if (c.kind == "picture") {
      Gtk::Image* image = ImageIn(*w);
      ASSERT_NE(image, nullptr);
      CheckPicture(*image, c.Int("width"), c.Int("height"));
    }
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
  p.windows.Bind(window, "", Event::Created, [&](const EventArgs&) {
    Glib::signal_timeout().connect_once(
        [&] {
          CheckWindow(p, window);
          Screenshot(ShotFile(window));
          if (more) more();
          looked = true;
          p.windows.CloseWindow(p.windows.Find(window, ""));
        },
        50);
  });
  p.windows.OpenModal(window);
  EXPECT_TRUE(looked);
  EXPECT_FALSE(p.windows.Find(window, "").Valid()) << "closed windows are gone";
}

// The scaled run names its cases apart (tests/windows/CMakeLists.txt).
#ifndef KIVO_LOOK_SUITE
#define KIVO_LOOK_SUITE WindowsLook
#endif

TEST(KIVO_LOOK_SUITE, EveryWindowAsDescribed) {
  ASSERT_TRUE(kScaleAsked);
  auto p = MakePlatform();
  Scripted s(*p, mw8::kName, [&] {
    CheckWindow(*p, mw8::kName);
    Screenshot(ShotFile(mw8::kName));
    LookAtModal(*p, bw8::kName);
    LookAtModal(*p, uw8::kName);
    LookAtModal(*p, rw8::kName);
    LookAtModal(*p, sw8::kName, [&] {
      // The second page, chosen with a real click on its tab: only its children show.
      auto* notebook = dynamic_cast<Gtk::Notebook*>(FindWidget(sw8::kName, sw8::选择夹1));
      ASSERT_NE(notebook, nullptr);
      Gtk::Widget* tab = notebook->get_tab_label(*FindWidget(sw8::kName, sw8::关于页));
      ClickCentre(*tab);
      EXPECT_EQ(notebook->get_current_page(), 1);
      EXPECT_TRUE(FindWidget(sw8::kName, sw8::透明标签1)->get_mapped());
      EXPECT_FALSE(FindWidget(sw8::kName, sw8::编辑框1)->get_mapped());
      Screenshot(ShotFile("SettingsWindow-about"));
    });
  });
  EXPECT_EQ(p->windows.Run(mw8::kName), 0);
}

}  // namespace
}  // namespace kivo::test
