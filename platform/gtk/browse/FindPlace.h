// Which match of how many the find bar shows. WebKit does not say which match it selects, so
// the bar counts its own steps: the first match found for a text is 1, and each step forward
// or back moves one, wrapping as the controller does. Past the cap of the count the place is
// not known, and the count shows alone.
#pragma once

#include <algorithm>
#include <string>

namespace kivo::gtk {

class FindPlace {
 public:
  explicit FindPlace(unsigned cap) : m_cap(cap) {}

  void Forget() { *this = FindPlace(m_cap); }
  void First() {
    m_found = true;
    m_index = 1;
  }
  bool Found() const { return m_found; }
  // count: more than the cap when there are more.
  void Counted(unsigned count) {
    m_capped = count > m_cap;
    m_matches = std::min(count, m_cap);
    if (m_index > m_matches) m_index = m_capped ? 0 : (m_index - 1) % m_matches + 1;
  }
  void Stepped(bool next) {
    if (!m_found) {  // found again after none was
      First();
    } else if (m_index == 0) {
      // Not known, and a step does not tell.
    } else if (m_matches == 0 || m_capped) {
      // Where the controller wraps is not known: only the places up to the cap are.
      m_index = next ? (m_index < m_cap ? m_index + 1 : 0) : m_index - 1;
    } else {
      m_index = next ? m_index % m_matches + 1 : (m_index == 1 ? m_matches : m_index - 1);
    }
  }
  // "2/5", "1/1000+", "1000+"; "1/…" before the count; "" when nothing is found.
  std::string Text() const {
    if (!m_found) return "";
    const std::string total = m_capped    ? std::to_string(m_cap) + "+"
                              : m_matches ? std::to_string(m_matches)
                                          : std::string("…");
    return m_index ? std::to_string(m_index) + "/" + total : total;
  }

 private:
  unsigned m_cap;
  bool m_found = false;    // a match of the text is selected
  unsigned m_index = 0;    // which, from 1; 0 when not known (past the cap)
  unsigned m_matches = 0;  // 0 until counted
  bool m_capped = false;   // more matches than the cap
};

}  // namespace kivo::gtk
