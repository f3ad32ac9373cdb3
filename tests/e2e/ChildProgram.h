// The real executable as a child process in this test's profile, its window found by its
// process id, driven by real keys; and the sessions it leaves in the profile.
#pragma once

#include <glibmm/spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/windows/GuiHarness.h"

namespace kivo::test {

// Waits, outside any main loop, for what a child program does.
inline bool Eventually(const std::function<bool()>& done, int ms = 20000) {
  for (int waited = 0; waited < ms * kDeadlineRoom; waited += 50) {
    if (done()) return true;
    usleep(50000);
  }
  return done();
}

class ChildProgram {
 public:
  explicit ChildProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(KIVO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      execv(KIVO_BINARY, argv.data());
      _exit(127);
    }
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ~ChildProgram() { Kill(); }

  pid_t Pid() const { return m_pid; }
  // Still running: neither ended nor killed. Once it has ended by itself, how: its exit code,
  // or 128 and the signal that ended it.
  bool Running() {
    int status = 0;
    if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) == 0) return m_pid > 0;
    m_ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return false;
  }
  int Ended() const { return m_ended; }
  // Its main window's id, "" while it shows none.
  std::string Window() {
    const std::string found = Run("xdotool search --all --onlyvisible --pid " +
                                  std::to_string(m_pid) + " --name 'KIVO浏览器M1'");
    return found.substr(0, found.find('\n'));
  }
  std::string Caption() {
    const std::string window = Window();
    return window.empty() ? "" : Run("xdotool getwindowname " + window);
  }
  // Keys pressed in its window, as xdotool names them.
  void Keys(const std::string& keys) {
    const std::string window = Window();
    if (!window.empty())
      Run("xdotool windowactivate --sync " + window + " key --clearmodifiers --delay 40 " + keys);
  }
  void Type(const std::string& text) {
    const std::string window = Window();
    if (!window.empty())
      Run("xdotool windowactivate --sync " + window + " type --delay 5 '" + text + "'");
  }
  // The user closes its window; its exit code, or -1 when it did not end.
  int Close() {
    for (int i = 0; i < 600; ++i) {
      if (i % 50 == 0) Keys("alt+F4");
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(100000);
    }
    return -1;
  }
  // Asked from outside to end (SIGTERM, as at a logout); its exit code, or -1 when it did
  // not end.
  int Terminate() {
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 300 * kDeadlineRoom; ++i) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(100000);
    }
    return -1;
  }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  static std::string Run(const std::string& command) {
    std::string out, err;
    int status = 0;
    Glib::spawn_command_line_sync(command, &out, &err, &status);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return status == 0 ? out : "";
  }

 private:
  pid_t m_pid = -1;
  int m_ended = -1;
};

// The folder where each run keeps its session.
inline std::filesystem::path SessionFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  return std::filesystem::path(data ? data : "/nonexistent") / "kivo-browser" / "session";
}

// The session files there, of runs ended and running.
inline std::vector<std::filesystem::path> SessionFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(SessionFolder(), error))
    if (e.path().extension() == ".session") files.push_back(e.path());
  return files;
}

}  // namespace kivo::test
