// Printing to a file end to end: Ctrl+P in the real program, GTK's own print dialog, the file
// it offers and the PDF it writes.
#include <gtk/gtkunixprint.h>

#include "tests/e2e/LiveProgram.h"
#include "ui8/MainWindow.h"

namespace kivo::test {
namespace {

namespace mw8 = ui8::MainWindow;
namespace fs = std::filesystem;

class PrintE2e : public ::testing::Test {
 protected:
  PrintE2e() : server(KIVO_SOURCE_DIR "/tests/e2e/key_pages.py") {}
  void SetUp() override {
    RemoveIniFiles();
    char pattern[] = "/tmp/kivo-print-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/下载 folder";  // the desktop's download folder, made by the program
    fs::create_directories(root + "/config");
    std::ofstream(root + "/config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << folder << "\"\n";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    g_reload_user_special_dirs_cache();
  }
  void TearDown() override { fs::remove_all(root); }

  PageServer server;
  std::string root, folder;
};

// The setting as GTK's dialog holds it now, "" when it holds none.
std::string DialogSetting(Gtk::Window& dialog, const char* key) {
  GtkPrintSettings* settings =
      gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog.gobj()));
  const char* value = settings ? gtk_print_settings_get(settings, key) : nullptr;
  std::string text = value ? value : "";
  if (settings) g_object_unref(settings);
  return text;
}

// The first widget of GTK's type inside w, depth first.
GtkWidget* FirstOfType(GtkWidget* w, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(w, type)) return w;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(w)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next)
      found = FirstOfType(GTK_WIDGET(c->data), type);
    g_list_free(children);
  }
  return found;
}

TEST_F(PrintE2e, PrintingToAFileOffersThePagesTitleAsAPdfInTheDownloadFolder) {
  // The title has a separator and a leading dot, and a file of its name is there already: the
  // dialog offers the next free name.
  const std::string earlier = folder + "/季度报告 1_2 (草稿).pdf";
  const std::string expected = folder + "/季度报告 1_2 (草稿)(1).pdf";
  fs::create_directories(folder);
  std::ofstream(earlier) << "an earlier print";
  LiveProgram live({server.Url("/report.html")});
  live.Run([&] {
    ASSERT_TRUE(live.WaitForTitle(live.Box(1), ".季度报告 1/2 (草稿)"));
    std::string offered, printer;
    WhenShown("GtkPrintUnixDialog", [&](Gtk::Window& dialog) {
      // The user chooses the file printer, the one row of the printer list here.
      GtkWidget* printers = FirstOfType(GTK_WIDGET(dialog.gobj()), GTK_TYPE_TREE_VIEW);
      ASSERT_NE(printers, nullptr);
      GdkRectangle row{};
      GtkTreePath* first = gtk_tree_path_new_first();
      gtk_tree_view_get_background_area(GTK_TREE_VIEW(printers), first, nullptr, &row);
      gtk_tree_path_free(first);
      int x = 0, y = 0;
      gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(printers), row.x + 60,
                                                        row.y + row.height / 2, &x, &y);
      Click(*Glib::wrap(printers), x, y);
      EXPECT_TRUE(WaitFor([&] {
        printer = DialogSetting(dialog, GTK_PRINT_SETTINGS_PRINTER);
        return !printer.empty();
      }));
      offered = DialogSetting(dialog, GTK_PRINT_SETTINGS_OUTPUT_URI);
      Pump(300);
      Screenshot("print-to-file-dialog.png");
      // Printed only under the name expected: no other file is written, or asked to be replaced.
      gchar* file = g_filename_from_uri(offered.c_str(), nullptr, nullptr);
      const bool right = file && file == expected;
      g_free(file);
      Gtk::Widget* button = Glib::wrap(gtk_dialog_get_widget_for_response(
          GTK_DIALOG(dialog.gobj()), right ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL));
      ClickCentre(*button);
    });
    ClickCentre(*live.Widget(mw8::超文本浏览框1));
    Xdo("key --clearmodifiers ctrl+p");
    ASSERT_TRUE(WaitFor([&] { return !offered.empty(); }, 15000));
    gchar* file = g_filename_from_uri(offered.c_str(), nullptr, nullptr);
    const std::string name = file ? file : offered;
    g_free(file);
    ASSERT_EQ(name, expected) << printer;
    // Printed in the background, as the user asked: the PDF is there once it is complete.
    EXPECT_TRUE(
        WaitFor([&] { return ReadFile(expected).find("%%EOF") != std::string::npos; }, 30000));
  });
  EXPECT_EQ(ReadFile(expected).substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadFile(earlier), "an earlier print");
}

}  // namespace
}  // namespace kivo::test
