/* Key to screen: sends keys to a window through XTest and times each until the window's pixels
 * change. The X server tells of every drawing into the window at once (XDamage, raw rectangles),
 * so the wait is a poll on the connection, well under a millisecond from the drawing; the
 * pixels of the watched part are then read (XGetImage) to tell whether they changed and how.
 *
 *   key_latency [-r X,Y,W,H] [-s] [-g MIN,MAX] WINDOW SAMPLES KEY...
 *
 * WINDOW is the window's id; KEY... are keysym names, pressed in turn, one per sample, each after
 * a random gap of MIN to MAX milliseconds (default 150,400) so that keys fall anywhere in the
 * program's clock. -r watches only that part, given in a 640 x 480 picture scaled to the window
 * (default: the whole window). -s counts only a change that moves something sideways: no pixel
 * row that changed gains or loses a drawing, where a fall or a new piece empties or fills rows; a
 * change that is not sideways (gravity) is passed over and the wait goes on. Prints a line for each
 * key: its milliseconds, and the milliseconds from the window's last drawing before the key to the
 * key (a frame held back for the display's refresh shows there); on standard error what was lost or
 * passed over.
 *
 * Built by bench/key_latency.sh: cc key_latency.c $(pkg-config --cflags --libs x11 xtst xdamage)
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* A key whose change has not come by then is counted as lost: before the typematic repeat of a
 * held key, which would be taken for the answer. */
static const double TimeoutMs = 400;

typedef struct {
  Display* display;
  Window window;
  int damageEvent;
  int x, y, width, height;
  bool sideways;
  double lastDrawingMs;  // when the window last drew into the watched part
} Probe;

typedef enum { Same, Sideways, OtherChange } Change;

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static XImage* Grab(const Probe* probe) {
  return XGetImage(probe->display, probe->window, probe->x, probe->y, (unsigned)probe->width,
                   (unsigned)probe->height, AllPlanes, ZPixmap);
}

/* Something is drawn there: the pixel is far from the background's colour. */
static bool Drawn(unsigned long pixel, unsigned long background) {
  int distance = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    distance += abs((int)((pixel >> shift) & 0xff) - (int)((background >> shift) & 0xff));
  }
  return distance > 96;
}

static bool RowDrawn(XImage* image, int y, unsigned long background) {
  for (int x = 0; x < image->width; ++x) {
    if (Drawn(XGetPixel(image, x, y), background)) return true;
  }
  return false;
}

static Change Compare(const Probe* probe, XImage* before, XImage* after) {
  const unsigned long background = XGetPixel(before, 0, 0);
  bool changed = false;
  for (int y = 0; y < before->height; ++y) {
    const size_t offset = (size_t)y * (size_t)before->bytes_per_line;
    if (memcmp(before->data + offset, after->data + offset, (size_t)before->bytes_per_line) == 0) {
      continue;
    }
    changed = true;
    // Rows at a scaled edge may change faintly; only a row that gains or loses a drawing counts.
    if (probe->sideways && RowDrawn(before, y, background) != RowDrawn(after, y, background)) {
      return OtherChange;
    }
  }
  return changed ? Sideways : Same;
}

static bool InProbe(const Probe* probe, const XEvent* event) {
  if (event->type != probe->damageEvent + XDamageNotify) return false;
  const XRectangle area = ((const XDamageNotifyEvent*)event)->area;
  return area.x < probe->x + probe->width && area.x + area.width > probe->x &&
         area.y < probe->y + probe->height && area.y + area.height > probe->y;
}

/* Waits until the end time for a drawing into the watched part; false when none came. */
static bool AwaitDrawing(Probe* probe, double endMs) {
  for (;;) {
    while (XPending(probe->display) > 0) {
      XEvent event;
      XNextEvent(probe->display, &event);
      if (!InProbe(probe, &event)) continue;
      probe->lastDrawingMs = NowMs();
      return true;
    }
    const double left = endMs - NowMs();
    if (left <= 0) return false;
    struct pollfd connection = {ConnectionNumber(probe->display), POLLIN, 0};
    poll(&connection, 1, (int)left + 1);
  }
}

/* One key: its milliseconds to the change, or a negative number when none came in time; the
 * milliseconds from the last drawing before it to the key in sinceDrawing. */
static double Sample(Probe* probe, KeyCode key, int* passedOver, double* sinceDrawing) {
  // Drawings from before the key are not its answer.
  while (AwaitDrawing(probe, NowMs())) {
  }
  XImage* before = Grab(probe);
  const double start = NowMs();
  *sinceDrawing = start - probe->lastDrawingMs;
  XTestFakeKeyEvent(probe->display, key, True, CurrentTime);
  XFlush(probe->display);
  double took = -1;
  while (took < 0 && AwaitDrawing(probe, start + TimeoutMs)) {
    const double drawnMs = NowMs();
    XImage* after = Grab(probe);
    const Change change = Compare(probe, before, after);
    if (change == Sideways) took = drawnMs - start;
    if (change == OtherChange) {
      ++*passedOver;
      XDestroyImage(before);
      before = after;
    } else {
      XDestroyImage(after);
    }
  }
  XDestroyImage(before);
  XTestFakeKeyEvent(probe->display, key, False, CurrentTime);
  XFlush(probe->display);
  return took;
}

static void Pause(Probe* probe, int minMs, int maxMs) {
  const double end = NowMs() + minMs + rand() % (maxMs - minMs + 1);
  while (AwaitDrawing(probe, end)) {
  }
}

/* The part to watch, from a 640 x 480 picture to the window's size. */
static void Place(Probe* probe, const int part[4], bool given) {
  XWindowAttributes attributes;
  XGetWindowAttributes(probe->display, probe->window, &attributes);
  probe->x = 0;
  probe->y = 0;
  probe->width = attributes.width;
  probe->height = attributes.height;
  if (given) {
    probe->x = part[0] * attributes.width / 640;
    probe->y = part[1] * attributes.height / 480;
    probe->width = part[2] * attributes.width / 640;
    probe->height = part[3] * attributes.height / 480;
  }
  // Keys go to the window under the pointer: there is no window manager to give it the focus.
  XWarpPointer(probe->display, None, probe->window, 0, 0, 0, 0, attributes.width / 2,
               attributes.height / 2);
  XSync(probe->display, False);
}

static bool Open(Probe* probe) {
  probe->display = XOpenDisplay(NULL);
  if (probe->display == NULL) return false;
  int event, error, major, minor;
  if (!XDamageQueryExtension(probe->display, &event, &error) ||
      !XTestQueryExtension(probe->display, &event, &error, &major, &minor)) {
    return false;
  }
  XDamageQueryExtension(probe->display, &probe->damageEvent, &error);
  XDamageCreate(probe->display, probe->window, XDamageReportRawRectangles);
  return true;
}

static int Usage(void) {
  fprintf(stderr, "usage: key_latency [-r X,Y,W,H] [-s] [-g MIN,MAX] WINDOW SAMPLES KEY...\n");
  return 2;
}

int main(int argc, char** argv) {
  Probe probe = {0};
  int part[4] = {0}, minMs = 150, maxMs = 400, arg = 1;
  bool given = false;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (strcmp(argv[arg], "-s") == 0) {
      probe.sideways = true;
    } else if (strcmp(argv[arg], "-r") == 0 && arg + 1 < argc &&
               sscanf(argv[++arg], "%d,%d,%d,%d", &part[0], &part[1], &part[2], &part[3]) == 4) {
      given = true;
    } else if (!(strcmp(argv[arg], "-g") == 0 && arg + 1 < argc &&
                 sscanf(argv[++arg], "%d,%d", &minMs, &maxMs) == 2 && minMs <= maxMs)) {
      return Usage();
    }
  }
  if (argc - arg < 3) return Usage();
  probe.window = (Window)strtoul(argv[arg], NULL, 0);
  const int samples = atoi(argv[arg + 1]);
  const int keys = argc - arg - 2;
  if (!Open(&probe)) {
    fprintf(stderr, "key_latency: no display with XTest and XDamage\n");
    return 1;
  }
  Place(&probe, part, given);
  srand((unsigned)time(NULL));
  int passedOver = 0, lost = 0;
  for (int i = 0; i < samples; ++i) {
    const KeySym symbol = XStringToKeysym(argv[arg + 2 + i % keys]);
    double sinceDrawing = 0;
    const double took =
        Sample(&probe, XKeysymToKeycode(probe.display, symbol), &passedOver, &sinceDrawing);
    if (took < 0) ++lost;
    if (took >= 0) printf("%.3f %.3f\n", took, sinceDrawing);
    fflush(stdout);
    Pause(&probe, minMs, maxMs);
  }
  fprintf(
      stderr,
      "key_latency: %d keys, %d lost (no change within %.0f ms), %d other changes passed over\n",
      samples, lost, TimeoutMs, passedOver);
  return 0;
}
