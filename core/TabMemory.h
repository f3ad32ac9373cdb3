// What the program remembers of each tab's use, to choose which background tabs may sleep.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "platform/Component.h"

namespace kivo {

struct TabMemory {
  using Key = std::pair<int, int>;  // a browse box's window and unit
  static Key Of(ComponentRef box) { return {box.window, box.unit}; }
  // Woken, and its page has not loaded since: the status line says so while it loads.
  bool Waking(ComponentRef box) const { return waking.count(Of(box)) > 0; }

  std::map<Key, long long> lastShownMs;  // when each box was last in front
  ComponentRef shown;                    // the box in front since then
  std::set<Key> waking;                  // woken boxes whose page has not loaded yet
  std::set<Key> restored;  // brought back asleep from a session or a closed tab, never woken
};

}  // namespace kivo
