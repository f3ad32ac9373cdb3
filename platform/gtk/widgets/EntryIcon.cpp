// Entry pictures and their notes.
#include "platform/gtk/widgets/EntryIcon.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include <map>
#include <memory>

#include "platform/gtk/widgets/Resources.h"

namespace kivo::gtk {
namespace {

constexpr int kIconSize = 16;

// Decoded once; the same pixbuf each time tells which picture an entry shows.
Glib::RefPtr<Gdk::Pixbuf> PictureOf(EditIcon icon) {
  static std::map<EditIcon, Glib::RefPtr<Gdk::Pixbuf>> pictures;
  const auto known = pictures.find(icon);
  if (known != pictures.end()) return known->second;
  const char* file = icon == EditIcon::Padlock       ? "padlock.png"
                     : icon == EditIcon::Warning     ? "warning.png"
                     : icon == EditIcon::OpenPadlock ? "open-padlock.png"
                                                     : nullptr;
  Glib::RefPtr<Gdk::Pixbuf> pixbuf;
  if (file) {
    // The doubled drawing, given as an icon, is drawn at the entry's picture size: sharp in
    // windows scaled by 2, and brought down to 16 pixels elsewhere.
    const Picture picture = LoadScaledPicture(file, kIconSize, kIconSize);
    pixbuf = picture.doubled ? picture.doubled : picture.normal;
  }
  pictures[icon] = pixbuf;
  return pixbuf;
}

// The note of one entry, made on first use, and gone with the entry.
struct Note {
  std::unique_ptr<Gtk::Popover> popover;
  Gtk::Label heading, text;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL, 6};
};

const char* const kNoteKey = "kivo-entry-note";

Note* NoteOf(Gtk::Entry& entry, bool make) {
  if (auto* note = static_cast<Note*>(entry.get_data(kNoteKey))) return note;
  if (!make) return nullptr;
  auto* note = new Note;
  note->popover = std::make_unique<Gtk::Popover>(entry);
  note->popover->set_position(Gtk::POS_BOTTOM);
  note->heading.set_xalign(0);
  note->heading.set_name("证书标题");
  note->text.set_xalign(0);
  note->text.set_line_wrap(true);
  note->text.set_max_width_chars(48);
  note->text.set_selectable(true);  // the names may be copied
  note->text.set_name("证书详情");
  note->box.set_border_width(10);
  note->box.pack_start(note->heading, Gtk::PACK_SHRINK);
  note->box.pack_start(note->text, Gtk::PACK_SHRINK);
  note->box.show_all();
  note->popover->add(note->box);
  entry.set_data(kNoteKey, note, [](void* data) { delete static_cast<Note*>(data); });
  return note;
}

}  // namespace

void ShowEntryIcon(Gtk::Entry& entry, EditIcon icon, const std::string& tooltip) {
  const Glib::RefPtr<Gdk::Pixbuf> pixbuf = PictureOf(icon);
  if (!pixbuf) {
    if (Note* note = NoteOf(entry, false)) note->popover->popdown();
    gtk_entry_set_icon_from_gicon(entry.gobj(), GTK_ENTRY_ICON_PRIMARY, nullptr);
    return;
  }
  gtk_entry_set_icon_from_gicon(entry.gobj(), GTK_ENTRY_ICON_PRIMARY, G_ICON(pixbuf->gobj()));
  entry.set_icon_tooltip_text(tooltip, Gtk::ENTRY_ICON_PRIMARY);
  entry.set_icon_activatable(true, Gtk::ENTRY_ICON_PRIMARY);
}

EditIcon EntryIconShown(Gtk::Entry& entry) {
  GIcon* shown = gtk_entry_get_icon_gicon(entry.gobj(), GTK_ENTRY_ICON_PRIMARY);
  for (EditIcon icon : {EditIcon::Padlock, EditIcon::Warning, EditIcon::OpenPadlock}) {
    const Glib::RefPtr<Gdk::Pixbuf> pixbuf = PictureOf(icon);
    if (shown && pixbuf && shown == G_ICON(pixbuf->gobj())) return icon;
  }
  return EditIcon::None;
}

void OpenEntryNote(Gtk::Entry& entry, const std::string& heading, const std::string& text) {
  if (EntryIconShown(entry) == EditIcon::None) return;
  Note* note = NoteOf(entry, true);
  note->heading.set_markup("<b>" + Glib::Markup::escape_text(heading) + "</b>");
  note->text.set_text(text);
  note->popover->set_pointing_to(entry.get_icon_area(Gtk::ENTRY_ICON_PRIMARY));
  note->popover->popup();
  // A selectable label takes the focus with all its text selected; nothing is chosen yet.
  note->text.select_region(0, 0);
}

std::string EntryNoteText(Gtk::Entry& entry) {
  Note* note = NoteOf(entry, false);
  if (!note || !note->popover->get_visible()) return "";
  return note->heading.get_text() + "\n" + note->text.get_text();
}

}  // namespace kivo::gtk
