// The desktop around the program as the handlers see it.
#include "platform/gtk/system/DesktopPort.h"

#include <iostream>

#include "platform/gtk/Convert.h"
#include "platform/gtk/system/Desktop.h"
#include "platform/gtk/windows/MessageBox.h"

namespace kivo::gtk {

DesktopPort::DesktopPort(WindowRegistry& registry, const std::vector<std::string>& arguments)
    : m_registry(registry) {
  // Converted once here, so Arguments() hands out copies with no further conversion.
  for (const std::string& argument : arguments) m_arguments.push_back(FromUtf8(argument));
}

void DesktopPort::MessageBox(const std::string& text) {
  // The registry is asked on each call, so the box goes over whichever window is newest then.
  ShowMessageBox(m_registry.Newest(), ToUtf8(text));
}

bool DesktopPort::Confirm(const std::string& text) {
  return AskMessageBox(m_registry.Newest(), ToUtf8(text));
}

void DesktopPort::OpenInDefaultBrowser(const std::string& address) {
  // The gtk:: is needed: the bare name would find this method first and call itself without end.
  gtk::OpenInDefaultBrowser(ToUtf8(address));
}

std::string DesktopPort::RunDirectory() {
  return FromUtf8(gtk::RunDirectory());
}

void DesktopPort::PrintError(const std::string& line) {
  std::cerr << ToUtf8(line) << std::endl;
}

std::string DesktopPort::LocalFileAddress(const std::string& path) {
  // Converted both ways: the path goes in as UTF-8, the address comes back as program text.
  return FromUtf8(gtk::LocalFileAddress(ToUtf8(path)));
}

}  // namespace kivo::gtk
