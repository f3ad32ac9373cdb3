// The real program in this process: the GTK adapter, every handler bound, MainWindow run
// with a script of real input, and a page server on 127.0.0.1 in its own process.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "app/MainWindow.h"
#include "tests/support/PageScript.h"
#include "tests/windows/GuiHarness.h"
#include "ui8/MainWindow.h"

namespace kivo::test {

// tests/e2e/pages.py (pages, icons, the update endpoint, and a recording proxy), or another
// server script that prints its port and serves until its stdin closes, given its arguments.
class PageServer {
 public:
  explicit PageServer(const char* script = KIVO_SOURCE_DIR "/tests/e2e/pages.py",
                      std::vector<std::string> args = {}) {
    std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(script)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execvp("python3", argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    FILE* f = fdopen(out[0], "r");
    if (!f || fscanf(f, "%d", &m_port) != 1) throw std::runtime_error("page server did not start");
    fclose(f);
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;
  ~PageServer() {
    close(m_stdin);  // the server ends when its stdin closes
    int status = 0;
    for (int i = 0; i < 50 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
  }
  int Port() const { return m_port; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  // Every request target the server has seen, in order.
  std::string Log() const { return Get("/control/log"); }
  void SetUpdateReply(const std::string& bytes) {
    static const char* hex = "0123456789abcdef";
    std::string h;
    for (char ch : bytes) {
      const auto c = static_cast<unsigned char>(ch);
      h += {hex[c >> 4], hex[c & 15]};
    }
    Get("/control/update?" + h);
  }

 private:
  // A plain HTTP/1.0 request from this process: no process started, so the window's loop is
  // held up for no more than the server's answer.
  std::string Get(const std::string& path) const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    const timeval patience{60, 0};  // a server that never answers fails the wait, not the run
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
      if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
        char buffer[65536];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
          answer.append(buffer, static_cast<size_t>(n));
      }
    }
    close(fd);
    const size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? "" : answer.substr(body + 4);
  }
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

// The folder of this test executable: the program's run directory (its ini files live here).
inline std::string RunDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// This process's web processes, by process id.
inline std::set<pid_t> WebProcesses() {
  std::set<pid_t> pids;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    const std::string stat = ReadFile(std::string("/proc/") + e->d_name + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    const int ppid = std::atoi(stat.c_str() + close + 4);
    if (ppid == getpid() && stat.find("(WebKitWebProces") != std::string::npos)
      pids.insert(std::atoi(e->d_name));
  }
  closedir(proc);
  return pids;
}

inline void RemoveIniFiles() {
  std::filesystem::remove(RunDirectory() + "/Set save.ini");
  std::filesystem::remove(RunDirectory() + "/Collection.ini");
}

inline void CloseEverything();

class LiveProgram {
 public:
  explicit LiveProgram(std::vector<std::string> args) {
    std::vector<char*> argv{gProgramName};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    m_platform = MakeGtkPlatform(static_cast<int>(argv.size()) - 1, argv.data());
    m_program = std::make_unique<Program>(*m_platform);
    BindAllWindows(*m_program);
  }

  Platform& P() { return *m_platform; }
  Inspection& Look() { return Inspect(*m_platform); }
  Program& Prog() { return *m_program; }
  ComponentRef Main(const std::string& utf8Name) {
    return m_platform->windows.Find(ui8::MainWindow::kName, Gb(utf8Name));
  }
  Gtk::Widget* Widget(const std::string& utf8Name) {
    return FindWidget(ui8::MainWindow::kName, utf8Name);
  }
  ComponentRef Box(int k) { return m_program->globals.BrowserList.Element(k); }
  // The web view the page area shows: the page of the tab in front.
  Gtk::Widget* FrontPage() {
    Gtk::Widget* first = Widget(ui8::MainWindow::超文本浏览框1);
    auto* stack = first ? dynamic_cast<Gtk::Stack*>(first->get_parent()) : nullptr;
    return stack ? stack->get_visible_child() : nullptr;
  }
  std::string Caption() { return U8(m_platform->windows.GetText(Main(""))); }

  // Runs MainWindow; once it shows, the script runs, then the window is closed. Returns the
  // exit code that Run gave. Past the deadline the script's waits give up at once, message
  // boxes and modal windows are ended, and the script runs to its end, failing, before the
  // window goes: it may still hold the window's widgets.
  int Run(const std::function<void()>& script, int deadlineMs = 120000) {
    Glib::signal_timeout().connect_once(
        [this, script] {
          m_scriptRunning = true;
          if (!WaitFor([this] { return Widget(ui8::MainWindow::超文本浏览框1) != nullptr; }, 10000))
            ADD_FAILURE() << "MainWindow did not show";
          else
            script();
          m_scriptRunning = false;
          Pump(100);
          m_platform->windows.CloseWindow(m_platform->windows.Find(ui8::MainWindow::kName, ""));
        },
        20);
    sigc::connection ending;
    sigc::connection deadline = Glib::signal_timeout().connect(
        [this, &ending] {
          ADD_FAILURE() << "deadline passed";
          gScriptOverdue = true;
          ending = Glib::signal_timeout().connect(
              [this] {
                CloseEverything();
                if (!m_scriptRunning)
                  m_platform->windows.CloseWindow(
                      m_platform->windows.Find(ui8::MainWindow::kName, ""));
                return true;  // again, until every nested loop has let go
              },
              100);
          return false;
        },
        static_cast<unsigned>(deadlineMs));
    const int code = m_platform->windows.Run(ui8::MainWindow::kName);
    deadline.disconnect();
    ending.disconnect();
    gScriptOverdue = false;
    return code;
  }

  // Waits for a browse box to show a page with this title.
  bool WaitForTitle(ComponentRef box, const std::string& utf8Title, int ms = 15000) {
    return WaitFor([&] { return U8(m_platform->boxes.Title(box)) == utf8Title; }, ms);
  }

  // Real typing into the address bar: click it, replace its text, Enter.
  void TypeAddress(const std::string& address) {
    Gtk::Widget* edit = Widget(ui8::MainWindow::编辑框1);
    ASSERT_NE(edit, nullptr);
    ClickCentre(*edit);
    Xdo("key --clearmodifiers ctrl+a");
    Xdo("type --delay 5 '" + address + "'");
    Xdo("key Return");
    Pump(200);
  }

 private:
  std::unique_ptr<Platform> m_platform;
  std::unique_ptr<Program> m_program;
  bool m_scriptRunning = false;
};

}  // namespace kivo::test

namespace kivo::test {

// Waits until the page a view shows has been read to its end and has drawn a frame since the
// call. A page's title comes as its head is read, before its body is laid out and its scripts
// run, and a page shown again draws a moment after it is shown; a click or a key until then
// finds nothing there and is lost. A page behind another tab draws nothing.
inline bool WaitForPageDrawn(Gtk::Widget* view, int ms = 15000) {
  PageScriptResult(view, "window.kivoTestDrawn = undefined; true", 2000);
  // The mark lives in the page's window, so a page loaded meanwhile starts over.
  const std::string script =
      "(() => { if (window.kivoTestDrawn === undefined) { window.kivoTestDrawn = 0;"
      " requestAnimationFrame(() => requestAnimationFrame(() => { window.kivoTestDrawn = 1; }));"
      " } return window.kivoTestDrawn === 1 && document.readyState !== 'loading'; })()";
  return WaitFor([&] { return PageScriptResult(view, script, 2000) == "true"; }, ms);
}

// Waits until the page a view shows has been drawn and then seen, in front in the window with
// the focus, for lookMs without a break (a break starts the time again): how long a page's
// guarded button waits before it takes a click. A page put in its place meanwhile (the same
// page shown anew) has been seen for no time: its look starts again.
inline bool WaitForPageSeen(Gtk::Widget* view, int lookMs) {
  auto* top = dynamic_cast<Gtk::Window*>(view->get_toplevel());
  const auto seen = [&] { return view->get_mapped() && top && top->is_active(); };
  // Past the look, a margin: the program hears of the focus a moment after the window has it.
  const auto look = std::chrono::milliseconds(lookMs + 500);
  for (int tries = 0; tries < 3; ++tries) {
    if (!WaitForPageDrawn(view)) return false;
    auto since = std::chrono::steady_clock::now();
    if (!WaitFor(
            [&] {
              if (!seen()) since = std::chrono::steady_clock::now();
              return seen() && std::chrono::steady_clock::now() - since >= look;
            },
            15000 + lookMs))
      return false;
    // The mark WaitForPageDrawn left is still there: the same page all along.
    if (PageScriptResult(view, "window.kivoTestDrawn === 1", 2000 * kDeadlineRoom) == "true")
      return true;
  }
  return false;
}

// Once the named window shows, runs steps (which end by closing it). Modal windows and
// message boxes run their own loops inside the handler that opened them, so what happens in
// them is scheduled before the click that opens them.
inline void WhenShown(const std::string& windowName, std::function<void(Gtk::Window&)> steps) {
  auto tries = std::make_shared<int>(0);
  Glib::signal_timeout().connect(
      [windowName, steps, tries] {
        for (auto* top : Gtk::Window::list_toplevels()) {
          if (top->get_name() == windowName && top->get_mapped()) {
            Pump(200);
            steps(*top);
            return false;
          }
        }
        if (++*tries > 500) {
          ADD_FAILURE() << windowName << " did not show";
          return false;
        }
        return true;
      },
      20);
}

// The text of the message box that shows next, which is then dismissed with its OK button.
inline void AnswerMessage(std::shared_ptr<std::vector<std::string>> seen) {
  WhenShown("MessageBox", [seen](Gtk::Window& box) {
    auto* dialog = dynamic_cast<Gtk::MessageDialog*>(&box);
    seen->push_back(dialog ? std::string(dialog->property_text().get_value()) : "?");
    auto* ok = dynamic_cast<Gtk::Button*>(FindIn(GTK_WIDGET(box.gobj()), "MessageOK"));
    EXPECT_TRUE(ok && ok->get_label() == "确定") << "the one button reads 确定";
    Screenshot("message-" + std::to_string(seen->size()) + ".png");
    if (dialog) dialog->response(Gtk::RESPONSE_OK);
  });
}

// A real click on a menu and then on one of its items.
inline void ChooseMenuItem(const std::string& menu, const std::string& item) {
  Gtk::Widget* m = FindWidget(ui8::MainWindow::kName, menu);
  ASSERT_NE(m, nullptr) << menu;
  ClickCentre(*m);
  Gtk::Widget* i = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (auto* top : Gtk::Window::list_toplevels())
      if (top->get_mapped() && (i = FindIn(GTK_WIDGET(top->gobj()), item)) && i->get_mapped())
        return true;
    return false;
  })) << item;
  ClickCentre(*i);
}

inline Gtk::Widget* In(Gtk::Window& window, const std::string& name) {
  return FindIn(GTK_WIDGET(window.gobj()), name);
}

inline std::string EntryText(Gtk::Window& window, const std::string& name) {
  auto* e = dynamic_cast<Gtk::Entry*>(In(window, name));
  return e ? std::string(e->get_text()) : "?";
}

inline void SetEntryText(Gtk::Window& window, const std::string& name, const std::string& text) {
  auto* e = dynamic_cast<Gtk::Entry*>(In(window, name));
  ASSERT_NE(e, nullptr) << name;
  ClickCentre(*e);
  Xdo("key --clearmodifiers ctrl+a BackSpace");
  if (!text.empty()) Xdo("type --delay 5 '" + text + "'");
  Pump(100);
}

inline std::string LabelText(Gtk::Window& window, const std::string& name) {
  Gtk::Widget* w = In(window, name);
  if (auto* l = dynamic_cast<Gtk::Label*>(w)) return l->get_text();
  if (auto* b = dynamic_cast<Gtk::Bin*>(w))
    if (auto* l = dynamic_cast<Gtk::Label*>(b->get_child())) return l->get_text();
  return "?";
}

// The close box: GTK sends the window the same delete event that the window manager's close
// box sends it.
inline void CloseWithCloseBox(Gtk::Window& window) {
  window.close();
  EXPECT_TRUE(WaitFor([&] { return !window.get_mapped(); }, 5000)) << window.get_name();
  Pump(100);
}

// Ends whatever is still open, message boxes and modal windows first, so that every loop
// running inside another returns.
inline void CloseEverything() {
  for (auto* top : Gtk::Window::list_toplevels()) {
    if (!top->get_mapped()) continue;
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(top))
      dialog->response(Gtk::RESPONSE_OK);
    else if (top->get_modal())
      top->close();
  }
}

}  // namespace kivo::test
