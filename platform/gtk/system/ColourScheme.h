// Dark pages on a dark desktop: WebKit tells pages prefers-color-scheme: dark when GTK's
// theme prefers dark, so the desktop's colour scheme becomes GTK's preference.
#pragma once

namespace kivo::gtk {

// Once GTK runs: asks the desktop portal (where one runs on the session bus) for its colour
// scheme and follows it and its changes. Without a portal GTK's own setting stays as it is.
void FollowDesktopColourScheme();

}  // namespace kivo::gtk
