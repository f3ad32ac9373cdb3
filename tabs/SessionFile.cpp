// The saved session's format, version 1:
//   KIVO-SESSION\n  version 1\n  ended 0|1\n  front F\n  tabs N\n
//   N times: tab A T H\n, then A bytes of address, T of title, H of history, and \n
//   check C\n: C the FNV-1a hash (16 hex digits) of every byte before "check".
#include "tabs/SessionFile.h"

#include <cstdint>
#include <cstdio>

namespace kivo {

namespace {

constexpr const char* kMagic = "KIVO-SESSION\n";
constexpr int kVersion = 1;
constexpr size_t kMostTabs = 100000;

uint64_t Fnv(const std::string& bytes, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
  return out;
}

// Reads the bytes line by line and field by field, never past their end.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

  // What is left is the start of text (or nothing): a file cut there.
  bool CutWithin(const std::string& text) const {
    return text.compare(0, m_bytes.size() - m_at, m_bytes, m_at, std::string::npos) == 0 &&
           m_bytes.size() - m_at < text.size();
  }
  bool Literal(const std::string& text) {
    if (m_bytes.compare(m_at, text.size(), text) != 0) return false;
    m_at += text.size();
    return true;
  }
  // Decimal digits (at least one, at most 12), followed by the byte after.
  bool Number(size_t& value, char after) {
    size_t digits = 0;
    value = 0;
    while (m_at < m_bytes.size() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9') {
      if (++digits > 12) return false;
      value = value * 10 + static_cast<size_t>(m_bytes[m_at++] - '0');
    }
    return digits > 0 && Literal(std::string(1, after));
  }
  bool Bytes(size_t n, std::string& out) {
    if (n > m_bytes.size() - m_at) return false;
    out.assign(m_bytes, m_at, n);
    m_at += n;
    return true;
  }
  size_t At() const { return m_at; }
  bool AtEnd() const { return m_at == m_bytes.size(); }

 private:
  const std::string& m_bytes;
  size_t m_at = 0;
};

}  // namespace

std::string ComposeSession(const SavedSession& session) {
  std::string out = kMagic;
  out += "version " + std::to_string(kVersion) + "\n";
  out += std::string("ended ") + (session.endedCleanly ? "1" : "0") + "\n";
  out += "front " + std::to_string(session.front) + "\n";
  out += "tabs " + std::to_string(session.tabs.size()) + "\n";
  for (const SavedTab& tab : session.tabs) {
    out += "tab " + std::to_string(tab.address.size()) + " " + std::to_string(tab.title.size()) +
           " " + std::to_string(tab.history.size()) + "\n";
    out += tab.address + tab.title + tab.history + "\n";
  }
  out += "check " + Hex(Fnv(out, out.size())) + "\n";
  return out;
}

SessionRead ParseSession(const std::string& bytes, SavedSession& session) {
  Reader r(bytes);
  // A file cut inside its first line or the version's is still ours.
  if (!r.Literal(kMagic))
    return !bytes.empty() && r.CutWithin(kMagic) ? SessionRead::Cut : SessionRead::Foreign;
  size_t version = 0;
  if (!r.Literal("version "))
    return r.CutWithin("version ") ? SessionRead::Cut : SessionRead::Foreign;
  if (!r.Number(version, '\n')) return SessionRead::Cut;
  if (version > static_cast<size_t>(kVersion)) return SessionRead::Newer;
  if (version != static_cast<size_t>(kVersion)) return SessionRead::Foreign;
  SavedSession read;
  size_t ended = 0, front = 0, count = 0;
  if (!r.Literal("ended ") || !r.Number(ended, '\n') || ended > 1) return SessionRead::Cut;
  if (!r.Literal("front ") || !r.Number(front, '\n')) return SessionRead::Cut;
  if (!r.Literal("tabs ") || !r.Number(count, '\n') || count > kMostTabs) return SessionRead::Cut;
  for (size_t i = 0; i < count; ++i) {
    size_t a = 0, t = 0, h = 0;
    SavedTab tab;
    if (!r.Literal("tab ") || !r.Number(a, ' ') || !r.Number(t, ' ') || !r.Number(h, '\n') ||
        !r.Bytes(a, tab.address) || !r.Bytes(t, tab.title) || !r.Bytes(h, tab.history) ||
        !r.Literal("\n"))
      return SessionRead::Cut;
    read.tabs.push_back(std::move(tab));
  }
  const size_t checked = r.At();
  std::string check;
  if (!r.Literal("check ") || !r.Bytes(16, check) || !r.Literal("\n") || !r.AtEnd() ||
      check != Hex(Fnv(bytes, checked)))
    return SessionRead::Cut;
  if (count > 0 ? front >= count : front != 0) return SessionRead::Cut;
  read.front = static_cast<int>(front);
  read.endedCleanly = ended == 1;
  session = std::move(read);
  return SessionRead::Ok;
}

}  // namespace kivo
