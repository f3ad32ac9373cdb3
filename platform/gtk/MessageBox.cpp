// Information boxes over GTK's message dialog.
#include "platform/gtk/MessageBox.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>

#include <memory>

namespace kivo::gtk {

void ShowMessageBox(Gtk::Window* parent, const std::string& text) {
  // The one button is added by hand: GTK's own "OK" would not be in Chinese.
  std::unique_ptr<Gtk::MessageDialog> dialog =
      parent ? std::make_unique<Gtk::MessageDialog>(*parent, text, false, Gtk::MESSAGE_INFO,
                                                    Gtk::BUTTONS_NONE, true)
             : std::make_unique<Gtk::MessageDialog>(text, false, Gtk::MESSAGE_INFO,
                                                    Gtk::BUTTONS_NONE, true);
  dialog->add_button("确定", Gtk::RESPONSE_OK)->set_name("MessageOK");
  dialog->set_default_response(Gtk::RESPONSE_OK);
  dialog->set_title("KIVO浏览器M1");
  dialog->set_name("MessageBox");
  // GTK 3 draws no icon in message dialogs any more; the information box has one.
  if (auto* row = dynamic_cast<Gtk::Box*>(dialog->get_message_area()->get_parent())) {
    auto* icon = Gtk::manage(new Gtk::Image("dialog-information", Gtk::ICON_SIZE_DIALOG));
    icon->set_name("MessageIcon");
    icon->set_valign(Gtk::ALIGN_START);
    row->pack_start(*icon, false, false);
    row->reorder_child(*icon, 0);
    icon->show();
  }
  dialog->set_size_request(300, -1);  // room for the whole title
  dialog->run();
}

}  // namespace kivo::gtk
