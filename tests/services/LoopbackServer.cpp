// The loopback test server: one thread accepts, one thread per connection answers.
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace kivo::test {
namespace {

// Each connection carries one exchange: Serve collects the request head, records its first line,
// asks the handler for a Reply and lets the reply's fields decide delay, framing and pacing. The
// recorded lines and the list of workers are shared between threads under m_mutex. Stopping is
// cooperative: the socket loops look at m_stopping between polls of 50 ms, and the timed waits of
// a reply go through WaitStop, which the destructor wakes.
constexpr size_t kMaxHeadBytes = 4u << 20;  // room for a request line of a huge address

// A status outside the table still gets a phrase, so 500 goes out as "HTTP/1.1 500 Status".
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 502: return "Bad Gateway";
    default: return "Status";
  }
}

void SendAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the
    // whole test process. send may also take only part of the data, hence the loop.
    ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away; nothing to report
    done += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler, int port) : m_handler(std::move(handler)) {
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(m_listen, 64) != 0) {
    throw std::runtime_error("loopback server: cannot listen");
  }
  // With port 0 the system picks the number during bind, so it has to be read back before Url can
  // name it.
  socklen_t len = sizeof addr;
  getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  // Started last, when the socket listens and m_port is set: a client that connects before the
  // first accept waits in the backlog.
  m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  {
    // The flag is atomic, yet it is set under the mutex: otherwise a WaitStop between its check
    // and its sleep would miss the notification and sleep its full time.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_stopped.notify_all();
  // The acceptor goes first because it alone adds workers; after this join the list no longer
  // changes. The mutex is already free, since workers may still need it to finish.
  m_acceptor.join();
  for (std::thread& t : m_workers) t.join();
  close(m_listen);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackServer::RequestLines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

bool LoopbackServer::Saw(const std::string& requestLine) const {
  return CountOf(requestLine) > 0;
}

int LoopbackServer::CountOf(const std::string& requestLine) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The whole line must match, version included: "GET /a" does not count "GET /a HTTP/1.1".
  return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), requestLine));
}

bool LoopbackServer::WaitStop(int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_stopped.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return m_stopping.load(); });
}

void LoopbackServer::AcceptLoop() {
  while (!m_stopping) {
    pollfd p{m_listen, POLLIN, 0};
    // A plain blocking accept would not notice m_stopping, and the destructor's join would hang.
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workers.emplace_back([this, fd] {
      Serve(fd);
      close(fd);
    });
  }
}

void LoopbackServer::Serve(int fd) {
  std::string head;
  char buffer[65536];
  // The whole head is searched after each read, since the blank line may be split between two
  // reads.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHeadBytes) {
    pollfd p{fd, POLLIN, 0};
    if (m_stopping) return;
    if (poll(&p, 1, 50) <= 0) continue;  // WebKit opens spare connections that never send
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<size_t>(n));
  }
  Request request;
  request.line = head.substr(0, head.find("\r\n"));
  size_t sp1 = request.line.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "GET" and "/a". Without a second space
  // the target runs to the end of the line; without any, the line is all method and the target
  // stays empty.
  size_t sp2 = request.line.find(' ', sp1 + 1);
  request.method = request.line.substr(0, sp1);
  if (sp1 != std::string::npos) request.target = request.line.substr(sp1 + 1, sp2 - sp1 - 1);
  {
    // Recorded before the handler runs, so a test can see a request whose answer is delayed or
    // never comes. The lock ends here, which lets a handler call Saw or CountOf without a
    // deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(request.line);
  }

  // Runs on the connection's own thread without a lock, so two connections can be in the handler
  // at once.
  Reply reply = m_handler(request);
  if (reply.hang) {
    while (!WaitStop(1000)) {
    }
    return;
  }
  if (reply.delayMs > 0 && WaitStop(reply.delayMs)) return;
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                    "\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n";
  if (reply.withLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  for (const std::string& h : reply.headers) out += h + "\r\n";
  out += "\r\n";
  SendAll(fd, out);
  if (request.method != "HEAD" && reply.trickleMs > 0) {
    // The added 1 keeps the step above zero for bodies under ten bytes. 100 bytes go as nine parts
    // of 11 and one of 1; 5 bytes go as five parts of 1.
    const size_t part = reply.body.size() / 10 + 1;
    for (size_t at = 0; at < reply.body.size(); at += part) {
      SendAll(fd, reply.body.substr(at, part));
      if (WaitStop(reply.trickleMs)) return;
    }
  } else if (request.method != "HEAD") {
    SendAll(fd, reply.body);
  }
  // Ends the sending side after the queued data, which is how a client finds the end of a body
  // sent without a length.
  shutdown(fd, SHUT_WR);
}

Reply Answer(int status, std::string body, std::string contentType) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

Reply Redirect(std::string location) {
  Reply r = Answer(302, "");
  r.headers.push_back("Location: " + location);
  return r;
}

Reply Hang() {
  Reply r;
  r.hang = true;
  return r;
}

Reply Delayed(int ms, std::string body) {
  Reply r = Answer(200, std::move(body));
  r.delayMs = ms;
  return r;
}

Reply Trickled(int ms, std::string body) {
  Reply r = Answer(200, std::move(body));
  r.trickleMs = ms;
  return r;
}

Reply WithoutLength(std::string body) {
  Reply r = Answer(200, std::move(body), "application/octet-stream");
  r.withLength = false;
  return r;
}

}  // namespace kivo::test
