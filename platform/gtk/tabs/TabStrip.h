// The advanced tab control: a notebook used as a tab strip only (its pages are empty; the
// browse boxes lie above it), with fixed-width tabs, an image list and per-tab tooltips.
// Texts are UTF-8.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/widgets/Resources.h"

namespace kivo::gtk {

class TabStrip : public sigc::trackable {
 public:
  // labelCss: the font rule for the captions.
  TabStrip(int tabWidth, const std::string& labelCss);
  ~TabStrip();
  TabStrip(const TabStrip&) = delete;
  TabStrip& operator=(const TabStrip&) = delete;

  Gtk::Notebook& Widget() { return m_notebook; }

  int AddImage(const Picture& picture);  // index of the new image
  // Decodes a site icon into the list; bytes seen before give their image again, an
  // undecodable body gives 0.
  int AppendImage(const std::string& bytes);
  int ImageCount() const { return static_cast<int>(m_images.size()); }

  // Program changes: they raise onChanged afterwards, never onChosen.
  void Insert(int index, const std::string& caption, const std::string& tooltip, int image);
  void Remove(int index);
  void SetCurrent(int index);

  int Count() const { return static_cast<int>(m_tabs.size()); }
  int Current() const { return m_notebook.get_current_page(); }
  // Where the current tab's header starts, right of where tab 0's starts while nothing has
  // scrolled.
  int CurrentLeft();
  std::string Caption(int index) const;
  void SetCaption(int index, const std::string& caption);
  std::string Tooltip(int index) const;
  void SetTooltip(int index, const std::string& tooltip);
  int Image(int index) const;
  void SetImage(int index, int image);
  // The box that draws a tab (for names and tests); null outside the strip.
  Gtk::Widget* TabBox(int index);

  std::function<void(int index)> onChosen;  // the user chose a tab
  std::function<void(int x, int y, int modifiers)> onDoubleClick;
  std::function<void(int index)> onMiddleClick;  // on the header of tab index
  // Current tab changed, tab added or removed, or the current tab's header moved.
  std::function<void()> onChanged;

 private:
  struct Tab;
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  void ShowImage(Tab& tab);
  void OnSwitch(int page);
  bool OnButtonPress(GdkEventButton* event);
  void EmitChosen(int page, bool byKeys);  // byKeys: chosen with the arrow keys
  void EmitDoubleClick(int x, int y, int modifiers);
  void EmitMiddleClick(int index);
  int TabAtPoint(double xRoot, double yRoot);
  void Changed();
  void OnTabAllocated(const Tab* tab);
  void FollowHeader();
  bool HeaderX(int index, int& x);
  bool AllShown() const;

  Gtk::Notebook m_notebook;
  std::vector<std::unique_ptr<Tab>> m_tabs;
  std::vector<Picture> m_images;
  int m_tabWidth;
  std::string m_labelCss;
  int m_programChange = 0;  // GTK switches pages by itself while we insert or remove
  int m_lastCurrent = -1;
  int m_origin = -1;       // where tab 0's header lies while nothing scrolled; -1 until seen
  int m_reportedLeft = 0;  // the current header's place the last TabsChanged told of
  bool m_followPending = false;
  std::map<std::string, int> m_appended;  // checksum of appended bytes -> their image
};

}  // namespace kivo::gtk
