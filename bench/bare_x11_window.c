/* The quickest answer a window can give to a key: a bare Xlib window of 640 x 480 that fills itself
 * in another colour on every KeyPress, straight from the event, with nothing in between. The
 * floor that bench/key_latency.sh sets DUVO's key-to-screen time against.
 *
 *   bare_x11_window     runs until it is killed; its window is named bare_x11_window
 *
 * Built by bench/key_latency.sh: cc bare_x11_window.c $(pkg-config --cflags --libs x11)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

/* Colours far apart, so that every change is plain in any pixel. */
static const unsigned long Colours[] = {0x202020, 0xe0e0e0, 0x2040c0, 0xc04020};
enum { ColourCount = sizeof Colours / sizeof Colours[0], Width = 640, Height = 480 };

static void Fill(Display* display, Window window, GC gc, unsigned colour) {
  XSetForeground(display, gc, Colours[colour % ColourCount]);
  XFillRectangle(display, window, gc, 0, 0, Width, Height);
  XFlush(display);
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "bare_x11_window: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, Width,
                                            Height, 0, 0, Colours[0]);
  XStoreName(display, window, "bare_x11_window");
  XSelectInput(display, window, KeyPressMask | ExposureMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, NULL);
  unsigned colour = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress) ++colour;
    if (event.type == KeyPress || (event.type == Expose && event.xexpose.count == 0)) {
      Fill(display, window, gc, colour);
    }
  }
}
