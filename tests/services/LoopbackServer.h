// A small HTTP server on 127.0.0.1 for the adapter tests. It runs in its own threads (the code
// under test blocks or runs a main loop), answers each request through a handler, and records
// every request line, so that it also serves as a recording proxy.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::test {

// What a busy 2-core machine (or the sanitizer build) may add to a time-out in scheduling;
// the exact figures are measured by the benchmark.
inline constexpr std::chrono::milliseconds kBusyMachineRoom{3000};

struct Request {
  std::string line;  // "GET /a HTTP/1.1", or "GET http://h/a HTTP/1.1" at a proxy
  std::string method;
  std::string target;  // the second word of the line
};

struct Reply {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::string> headers;  // extra "Name: value" lines
  bool withLength = true;            // false: the body ends when the connection closes
  bool hang = false;                 // read the request, then never answer
  int delayMs = 0;                   // wait this long before answering
  int trickleMs = 0;                 // send the body in ten parts, this long apart
};

// Ways to answer, so that handlers read as a table.
Reply Answer(int status, std::string body, std::string contentType = "text/html; charset=utf-8");
Reply Redirect(std::string location);
Reply Hang();
Reply Delayed(int ms, std::string body);
Reply Trickled(int ms, std::string body);
Reply WithoutLength(std::string body);

class LoopbackServer {
 public:
  using Handler = std::function<Reply(const Request&)>;

  // On a port the system chooses, or on this one (a port a test saw refused before).
  explicit LoopbackServer(Handler handler, int port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return m_port; }
  std::string Url(const std::string& path) const;  // "http://127.0.0.1:port" + path

  std::vector<std::string> RequestLines() const;
  bool Saw(const std::string& requestLine) const;
  int CountOf(const std::string& requestLine) const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool WaitStop(int ms);  // true when stopping

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_stopped;
  std::vector<std::string> m_lines;
  std::vector<std::thread> m_workers;
  std::thread m_acceptor;
};

}  // namespace kivo::test
