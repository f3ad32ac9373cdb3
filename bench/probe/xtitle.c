/* Start-up seen from outside the program: waits on the X server until a top-level window's
 * title (_NET_WM_NAME or WM_NAME) contains the text given, then prints CLOCK_MONOTONIC
 * milliseconds of that moment and ends. Prints "ready" once it listens, so the driver starts
 * the program only then. Usage: kivo-xtitle TEXT [TIMEOUT_S] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static Atom net_wm_name, utf8;
static int errors_ignored(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* a window may be gone before it is asked */
}

/* Whether w's title holds text. */
static int titled(Display* d, Window w, const char* text) {
  Atom type;
  int format;
  unsigned long n, left;
  unsigned char* data = NULL;
  int found = 0;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 4096, False, utf8, &type, &format, &n, &left,
                         &data) == Success &&
      data) {
    found = strstr((char*)data, text) != NULL;
    XFree(data);
  }
  if (!found) {
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
      found = strstr(name, text) != NULL;
      XFree(name);
    }
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* text = argv[1];
  const double timeout = argc > 2 ? atof(argv[2]) * 1e3 : 60e3;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(errors_ignored);
  net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  utf8 = XInternAtom(d, "UTF8_STRING", False);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);
  const double start = now_ms();
  struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
  while (now_ms() - start < timeout) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      Window w = 0;
      if (e.type == CreateNotify) {
        w = e.xcreatewindow.window;
        XSelectInput(d, w, PropertyChangeMask); /* then look: it may have its title already */
      } else if (e.type == PropertyNotify &&
                 (e.xproperty.atom == net_wm_name || e.xproperty.atom == XA_WM_NAME)) {
        w = e.xproperty.window;
      }
      if (w && titled(d, w, text)) {
        printf("%.3f\n", now_ms());
        return 0;
      }
    }
    poll(&p, 1, 100);
  }
  return 3;
}
