// Entry pictures and their notes.
#include "platform/gtk/widgets/EntryIcon.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include <map>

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

// The note of one entry, made on first use. Its widgets are GTK's: the popover lies in the
// entry's window, which may destroy it first, and alive tells whether it still lives.
struct Note {
  Gtk::Popover* popover = nullptr;
  Gtk::Label* heading = nullptr;
  Gtk::Label* text = nullptr;

  GtkWidget* alive = nullptr;  // the popover's widget (a weak pointer)

  ~Note() {
    if (!alive) return;
    g_object_remove_weak_pointer(G_OBJECT(alive), reinterpret_cast<gpointer*>(&alive));
    gtk_widget_destroy(alive);
  }
};

const char* const kNoteKey = "kivo-entry-note";

Note* NoteOf(Gtk::Entry& entry, bool make) {
  auto* note = static_cast<Note*>(entry.get_data(kNoteKey));
  if (note && note->alive) return note;
  if (!make) return nullptr;
  note = new Note;
  note->popover = Gtk::manage(new Gtk::Popover(entry));
  note->alive = GTK_WIDGET(note->popover->gobj());
  g_object_add_weak_pointer(G_OBJECT(note->alive), reinterpret_cast<gpointer*>(&note->alive));
  note->popover->set_position(Gtk::POS_BOTTOM);
  note->heading = Gtk::manage(new Gtk::Label);
  note->heading->set_xalign(0);
  note->heading->set_name("证书标题");
  note->text = Gtk::manage(new Gtk::Label);
  note->text->set_xalign(0);
  note->text->set_line_wrap(true);
  note->text->set_max_width_chars(48);
  note->text->set_name("证书详情");
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  box->set_border_width(10);
  box->pack_start(*note->heading, Gtk::PACK_SHRINK);
  box->pack_start(*note->text, Gtk::PACK_SHRINK);
  box->show_all();
  note->popover->add(*box);
  // Replaces (and deletes) a note whose popover has gone.
  entry.set_data(kNoteKey, note, [](void* data) { delete static_cast<Note*>(data); });
  return note;
}

}  // namespace

void ShowEntryIcon(Gtk::Entry& entry, EditIcon icon, const std::string& tooltip) {
  // At once: it spoke of the picture before.
  if (Note* note = NoteOf(entry, false)) note->popover->hide();
  const Glib::RefPtr<Gdk::Pixbuf> pixbuf = PictureOf(icon);
  if (!pixbuf) {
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
  note->heading->set_markup("<b>" + Glib::Markup::escape_text(heading) + "</b>");
  note->text->set_text(text);
  note->popover->set_pointing_to(entry.get_icon_area(Gtk::ENTRY_ICON_PRIMARY));
  note->popover->popup();
}

std::string EntryNoteText(Gtk::Entry& entry) {
  Note* note = NoteOf(entry, false);
  if (!note || !note->popover->get_visible()) return "";
  return note->heading->get_text() + "\n" + note->text->get_text();
}

}  // namespace kivo::gtk
