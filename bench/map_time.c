/* How long a program takes from its start until its window is mapped on the X display: watches
 * the root window for new top-level windows, starts the program, and reports the first map of a
 * window whose name contains NAME. The program is ended after that.
 *
 *   map_time NAME COMMAND [ARGUMENTS...]     prints the milliseconds, or fails after 10 s
 *
 * Built by bench/side_by_side.sh: cc map_time.c $(pkg-config --cflags --libs x11)
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long WindowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return -1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != NULL) {
    if (format == 32 && count == 1) pid = *(long*)data;
    XFree(data);
  }
  return pid;
}

/* The window or one of its descendants carries the name or the program's process id: a program
 * may map its window before it names it. */
static int WindowMatches(Display* display, Window window, const char* name, pid_t child,
                         int depth) {
  char* title = NULL;
  int found = WindowPid(display, window) == child;
  if (!found && XFetchName(display, window, &title) && title != NULL) {
    found = strstr(title, name) != NULL;
    XFree(title);
  }
  if (found || depth > 2) return found;
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i)
      found = WindowMatches(display, children[i], name, child, depth + 1);
    if (children != NULL) XFree(children);
  }
  return found;
}

static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;  // a window may be gone again before it is looked at
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: map_time NAME COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const char* name = argv[1];
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "map_time: no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    /* The program's farewell and complaints are no part of the figure. */
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  if (child < 0) return 2;

  double mapped = -1;
  const double deadline = start + 10000;
  while (mapped < 0 && NowMs() < deadline) {
    if (!XPending(display)) {
      struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 50);
      if (waitpid(child, NULL, WNOHANG) == child) break;
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && WindowMatches(display, event.xmap.window, name, child, 0))
      mapped = NowMs() - start;
  }
  kill(child, SIGTERM);
  const struct timespec tenMs = {0, 10000000};
  for (int i = 0; i < 100 && waitpid(child, NULL, WNOHANG) == 0; ++i) nanosleep(&tenMs, NULL);
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  if (mapped < 0) {
    fprintf(stderr, "map_time: no window named %s was mapped\n", name);
    return 1;
  }
  printf("%.1f\n", mapped);
  return 0;
}
