// Window descriptions: the data (kinds, names, positions, sizes, texts, colours, fonts,
// pictures) that the adapter turns into real windows and controls.
//
// One line per window or control, UTF-8:
//   <kind> <name> key=value key="quoted value, with \" \\ \r \n escapes" ...
// The first line is the window itself (kind "window"); '#' starts a comment line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kivo {

// The kinds a description names, by their words: window, picture, button, label, tlabel,
// edit, group, notebook, page, tabs, tab, browse, status, menu, item, list, table.
enum class ControlKind {
  Window,
  Picture,  // "menu=1": a right click or a held press asks for its menu
  Button,
  Label,
  TransparentLabel,
  Edit,
  Group,
  Notebook,
  Page,
  Tabs,
  Tab,
  Browse,
  Status,
  Menu,
  Item,   // "check=radio" (or any value): a tick before it; an item named as parent: a submenu
  List,   // rows of text, each with buttons of its own
  Table,  // rows to choose in columns ("columns": their headings, "widths": their widths)
  Unknown
};

// The kind a description's word names; Unknown for any other word.
ControlKind KindNamed(const std::string& word);

struct ControlDesc {
  std::string kind;  // the description's word for it
  std::string name;
  std::map<std::string, std::string> props;

  ControlKind Kind() const { return KindNamed(kind); }
  bool Has(const std::string& key) const { return props.count(key) != 0; }
  std::string Text(const std::string& key, const std::string& fallback = "") const;
  int Int(const std::string& key, int fallback = 0) const;      // decimal or 0x hex
  std::vector<std::string> List(const std::string& key) const;  // comma-separated
};

struct WindowDesc {
  ControlDesc window;
  std::vector<ControlDesc> controls;  // in description order: parents before children

  const ControlDesc* Control(const std::string& name) const;
};

// Parses a description (UTF-8 in, UTF-8 names and texts out); on a malformed line returns false
// and says which in error.
bool ParseWindowDescriptionUtf8(const std::string& text, WindowDesc& out, std::string& error);

}  // namespace kivo
