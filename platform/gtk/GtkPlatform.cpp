// The one real adapter, assembled: the window registry, one port per role over it (each in
// the room of its role), and the services of the run that no role owns: memory pressure and
// HTTP made ready after start-up.
#include "platform/gtk/GtkPlatform.h"

#include "platform/gtk/browse/BoxesPort.h"
#include "platform/gtk/browse/FindsPort.h"
#include "platform/gtk/browse/SleepPort.h"
#include "platform/gtk/browse/ToolsPort.h"
#include "platform/gtk/browse/WebToolsPort.h"
#include "platform/gtk/downloads/DownloadsPort.h"
#include "platform/gtk/files/IniPort.h"
#include "platform/gtk/filters/FiltersPort.h"
#include "platform/gtk/history/HistoryPort.h"
#include "platform/gtk/net/NetworkPort.h"
#include "platform/gtk/session/SessionsPort.h"
#include "platform/gtk/system/BrowsingDataPort.h"
#include "platform/gtk/system/DesktopPort.h"
#include "platform/gtk/system/EndSignals.h"
#include "platform/gtk/system/MemoryPressure.h"
#include "platform/gtk/system/Startup.h"
#include "platform/gtk/tabs/StripsPort.h"
#include "platform/gtk/windows/RowListsPort.h"
#include "platform/gtk/windows/SuggestionsPort.h"
#include "platform/gtk/windows/WindowRegistry.h"
#include "platform/gtk/windows/WindowsPort.h"

namespace kivo {

namespace {

// The ports and what they stand on. A base of GtkPlatform listed before Platform, so that
// every port exists before Platform binds its references to them.
struct Rooms {
  explicit Rooms(const std::vector<std::string>& arguments);
  ~Rooms();
  Rooms(const Rooms&) = delete;
  Rooms& operator=(const Rooms&) = delete;

  gtk::WindowRegistry registry;
  gtk::WindowsPort windowsPort{registry};
  gtk::RowListsPort rowListsPort{registry};
  gtk::SuggestionsPort suggestionsPort{registry};
  gtk::BoxesPort boxesPort{registry};
  gtk::FindsPort findsPort{registry};
  gtk::ToolsPort toolsPort{registry};
  gtk::WebToolsPort webToolsPort{registry};
  gtk::SleepPort sleepPort{registry};
  gtk::StripsPort stripsPort{registry};
  gtk::DownloadsPort downloadsPort{registry};
  gtk::IniPort iniPort;
  gtk::NetworkPort networkPort;
  gtk::DesktopPort desktopPort;
  gtk::BrowsingDataPort browsingDataPort;
  gtk::HistoryPort historyPort;
  gtk::FiltersPort filtersPort;
  gtk::SessionsPort sessionsPort{registry};
  gtk::MemoryPressure pressure{[this] { registry.DeliverToStartWindow(Event::MemoryPressure); }};
  // Asked from outside to end, the run ends as closing its windows ends it: what it keeps is
  // written, and the session counts as ended well.
  gtk::EndSignals endSignals{[this] { registry.CloseAll(); }};
};

Rooms::Rooms(const std::vector<std::string>& arguments) : desktopPort(registry, arguments) {
  registry.onShown = [this](bool startWindow) {
    // The history's file is opened and checked on its own thread once the window is up (or
    // at its first use, if that comes sooner): start-up does not wait for the disk.
    historyPort.StartAfter(500);
    if (startWindow) pressure.Start();
  };
  // Downloads still running end with the run and leave nothing behind; WebKit must hear the
  // last of them while the window's views still exist.
  registry.onRunEnding = [this] {
    downloadsPort.Settle();
    sessionsPort.EndRun();  // while the views still hold their histories
  };
}

Rooms::~Rooms() {
  registry.Clear();
  downloadsPort.Stop();
}

class GtkPlatform final : private Rooms, public Platform {
 public:
  explicit GtkPlatform(const std::vector<std::string>& arguments)
      : Rooms(arguments),
        Platform(Roles{windowsPort, boxesPort, stripsPort, iniPort, networkPort, desktopPort,
                       sleepPort, findsPort, toolsPort, downloadsPort, rowListsPort,
                       browsingDataPort, historyPort, suggestionsPort, webToolsPort, filtersPort,
                       sessionsPort}) {}
};

}  // namespace

std::unique_ptr<Platform> MakeGtkPlatform(int argc, char** argv) {
  return std::make_unique<GtkPlatform>(gtk::StartToolkit(argc, argv));
}

}  // namespace kivo
