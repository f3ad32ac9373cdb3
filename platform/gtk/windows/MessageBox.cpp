// Information and question boxes over GTK's message dialog.
#include "platform/gtk/windows/MessageBox.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>

#include <memory>

namespace kivo::gtk {
namespace {

// The buttons are added by hand: GTK's own "OK" and "Cancel" would not be in Chinese.
std::unique_ptr<Gtk::MessageDialog> MakeBox(Gtk::Window* parent, const std::string& text,
                                            Gtk::MessageType type, const char* iconName) {
  std::unique_ptr<Gtk::MessageDialog> dialog =
      parent ? std::make_unique<Gtk::MessageDialog>(*parent, text, false, type, Gtk::BUTTONS_NONE,
                                                    true)
             : std::make_unique<Gtk::MessageDialog>(text, false, type, Gtk::BUTTONS_NONE, true);
  dialog->set_title("KIVO浏览器M1");
  // GTK 3 draws no icon in message dialogs any more; the boxes have one.
  if (auto* row = dynamic_cast<Gtk::Box*>(dialog->get_message_area()->get_parent())) {
    auto* icon = Gtk::manage(new Gtk::Image(iconName, Gtk::ICON_SIZE_DIALOG));
    icon->set_name("MessageIcon");
    icon->set_valign(Gtk::ALIGN_START);
    row->pack_start(*icon, false, false);
    row->reorder_child(*icon, 0);
    icon->show();
  }
  dialog->set_size_request(300, -1);  // room for the whole title
  return dialog;
}

}  // namespace

void ShowMessageBox(Gtk::Window* parent, const std::string& text) {
  auto dialog = MakeBox(parent, text, Gtk::MESSAGE_INFO, "dialog-information");
  dialog->set_name("MessageBox");
  dialog->add_button("确定", Gtk::RESPONSE_OK)->set_name("MessageOK");
  dialog->set_default_response(Gtk::RESPONSE_OK);
  dialog->run();
}

bool AskMessageBox(Gtk::Window* parent, const std::string& text) {
  auto dialog = MakeBox(parent, text, Gtk::MESSAGE_QUESTION, "dialog-question");
  dialog->set_name("QuestionBox");
  dialog->add_button("确定", Gtk::RESPONSE_OK)->set_name("QuestionOK");
  dialog->add_button("取消", Gtk::RESPONSE_CANCEL)->set_name("QuestionCancel");
  dialog->set_default_response(Gtk::RESPONSE_CANCEL);  // Enter does not clear or quit by accident
  return dialog->run() == Gtk::RESPONSE_OK;
}

}  // namespace kivo::gtk
