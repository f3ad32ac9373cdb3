// The front page: the window caption, the address bar and the status line speak of the tab in
// front, and only the render here writes them. A handler with something to say changes the
// state and asks for the render; nothing is read back from these controls to decide what they
// show, except what the user types into the address bar.
#pragma once

#include <optional>
#include <string>

#include "core/ConnectionMark.h"
#include "platform/BrowseBoxes.h"

namespace kivo {

struct Program;

// What the status line may carry besides the page's own status: the newest notice speaks until
// the page in front speaks again (its link, its load, another tab in front), another notice
// comes, or a zoom notice is taken back.
enum class Notice { None, Permission, Download, Zoom, History, Blocking };

struct FrontPage {
  // The caption's page title; none until a tab or its page gives one: till then the window
  // keeps its designed caption.
  std::optional<std::string> title;

  // What the program last gave the address bar, or what the bar held when the user left it: a
  // different text there is what the user is typing now.
  std::string address;
  bool addressPending = false;  // the bar is to be written with address at the next render

  // The connection the page in front came over: the picture at the bar's start, drawn anew
  // (closing a note on the last one) at the next render when pending.
  PageConnection connection;
  bool connectionPending = false;

  // The status line: the page in front as it says itself...
  std::string link;     // the link under the pointer, first
  LoadState load;       // otherwise how far the page has come
  std::string opening;  // the address it opens while it loads
  bool waking = false;  // it slept and loads its page again: the sleep notice
  // ...unless a notice stands.
  Notice notice = Notice::None;
  std::string noticeText;

  // What the render last drew; the status line starts empty.
  std::optional<std::string> caption;
  std::string status;
};

// What the captions and the tooltip call a page: its title; a page that brings none (a PDF, a
// picture, a video or a text file opened by itself) by its address's name, but the empty page
// of a new tab ("about:Tabs"), whose captions stay empty.
std::string PageCaption(Program& program, const std::string& title, const std::string& address);

// "title - KIVO浏览器M1", with the proxy in force between them.
std::string CaptionText(const std::string& title, const std::string& proxy);
// The notice that stands, else the link, else the load (or the sleep notice while it loads).
std::string StatusLineText(const FrontPage& front);

// Draws what changed: the caption and the status line when their text did, the address bar
// when it was given an address.
void RenderFrontPage(Program& program);

// The page in box is in front and says something new of itself (its link or its load), or
// has just come to the front: the status line follows it again, and the render.
void FollowPage(Program& program, ComponentRef box);
// The link under the pointer changed in box, the page in front. Leaving a link says nothing
// new: a notice that came meanwhile (a download ending as the pointer moves off the link it
// came from) keeps the line.
void FollowLink(Program& program, ComponentRef box);
// A tab came to the front: its title in the caption, its address in the address bar, its
// status in the status line, and the render.
void ShowFrontPage(Program& program, ComponentRef box);
// A notice in the status line, and the render.
void SayNotice(Program& program, Notice kind, const std::string& text);
// True while the notice of that kind and text still stands.
bool NoticeStands(const Program& program, Notice kind, const std::string& text);

// Puts a text into the address bar, remembering it: a different text there later is the
// user's own typing, which page events leave alone until the user leaves the bar.
void WriteAddressBar(Program& program, const std::string& text);
bool UserIsTypingAddress(Program& program);

}  // namespace kivo
