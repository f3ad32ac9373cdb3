// The picture at the start of an entry, inside its frame so that nothing around it moves, and
// the note that opens from it (a popover pointing at the picture).
#pragma once

#include <gtkmm/entry.h>

#include <string>

#include "platform/Windows.h"

namespace kivo::gtk {

// UTF-8 texts. Closes an open note; EditIcon::None takes the picture and its tooltip away.
void ShowEntryIcon(Gtk::Entry& entry, EditIcon icon, const std::string& tooltip);
EditIcon EntryIconShown(Gtk::Entry& entry);
// Opens the note on the picture, replacing one that is open; none without a picture.
void OpenEntryNote(Gtk::Entry& entry, const std::string& heading, const std::string& text);
// The open note's heading and text on two lines ("" when none is open).
std::string EntryNoteText(Gtk::Entry& entry);

}  // namespace kivo::gtk
