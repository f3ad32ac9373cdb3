// What the program keeps of the user's tabs beyond the tabs open now: the session offered at
// start, and the tabs closed in this run.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace kivo {

// One tab as it is kept: its address and title (GB18030), and its back/forward history as the
// browse boxes give it (opaque bytes).
struct SavedTab {
  std::string address;
  std::string title;
  std::string history;
  friend bool operator==(const SavedTab&, const SavedTab&) = default;
};

// The tabs of a window in their order, the one in front (from 0), and whether the run that
// kept them ended as it should.
struct SavedSession {
  std::vector<SavedTab> tabs;
  int front = 0;
  bool endedCleanly = false;
  friend bool operator==(const SavedSession&, const SavedSession&) = default;
};

struct ClosedTab {
  int position = 0;  // the tab it was
  SavedTab tab;
};

// A session being restored: the front tab is placed at once and its page loads; the others
// are placed around it once that page has shown, a few at a time, so that the window shows
// it first and never waits long.
struct RestoreInProgress {
  ComponentRef front;           // the front tab's box
  ComponentRef lastAfter;       // the last tab placed after it (front, before any)
  std::deque<SavedTab> before;  // still to go just before the front tab, in their order
  std::deque<SavedTab> after;   // still to go just after lastAfter, in their order
  int waitedMs = 0;             // for the front tab's page
  bool Active() const { return !before.empty() || !after.empty(); }
};

struct SessionMemory {
  static constexpr size_t kClosedKept = 20;

  SavedSession offered;          // the previous run's tabs, until restored or forgotten
  bool offerOpen = false;        // those can still be restored
  std::deque<ClosedTab> closed;  // newest first
  RestoreInProgress restoring;
  // The main window's tab strip, kept from its creation: the run's last session is composed
  // once the window has closed, when it can no longer be found by name.
  ComponentRef strip;
};

}  // namespace kivo
