#include "x_screen.h"

#include <QImage>

#include <chrono>
#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace desktop {
namespace {

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// A property of 32-bit items (windows, cardinals) as a list.
std::vector<unsigned long> long_property(Display* display, Window window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom property = XInternAtom(display, name, False);
  std::vector<unsigned long> result;
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actual, &format, &count, &after,
                         &data) != Success)
    return result;
  if (data && actual == type && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items as longs
    result.assign(items, items + count);
  }
  if (data) XFree(data);
  return result;
}

enum class Shown { no, as_window, as_popup };

// Whether the window is on the screen, and whether as a window the window
// manager handles or as a popup (a menu, a drop-down list) it leaves alone.
Shown shown(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return Shown::no;
  return attributes.override_redirect ? Shown::as_popup : Shown::as_window;
}

std::vector<XID> root_children(Display* display) {
  Window parent = 0, unused = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<XID> result;
  if (!XQueryTree(display, DefaultRootWindow(display), &unused, &parent, &children, &count)) return result;
  result.assign(children, children + count);
  if (children) XFree(children);
  return result;
}

// The masks of a visual's colours (0xff0000 ...) as a shift to a byte.
uint32_t channel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return static_cast<uint32_t>(((value >> shift) & mask) * 255 / mask);
}

uint32_t rgb(XImage* image, unsigned long value) {
  return channel(value, image->red_mask) << 16 | channel(value, image->green_mask) << 8 |
         channel(value, image->blue_mask);
}

}  // namespace

XScreen::~XScreen() { close(); }

bool XScreen::open(const std::string& display_name) {
  close();
  XSetErrorHandler(ignore_errors);
  display_ = XOpenDisplay(display_name.c_str());
  if (!display_) {
    error_ = "cannot connect to the X server " + display_name;
    return false;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    error_ = "the X server " + display_name + " lacks the XTest extension";
    close();
    return false;
  }
  return true;
}

void XScreen::close() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
}

std::vector<XID> XScreen::top_levels() {
  Window root = DefaultRootWindow(display_);
  std::vector<XID> windows = long_property(display_, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (windows.empty()) windows = long_property(display_, root, "_NET_CLIENT_LIST", XA_WINDOW);
  if (windows.empty()) windows = root_children(display_);
  std::vector<XID> result;
  for (XID window : windows)
    if (shown(display_, window) == Shown::as_window) result.push_back(window);
  return result;
}

std::vector<XID> XScreen::popups() {
  std::vector<XID> result;
  for (XID window : root_children(display_)) {
    Rect area = geometry(window);
    // A window manager keeps one of its own off the screen.
    bool on_screen = area.x + area.width > 0 && area.y + area.height > 0;
    if (on_screen && shown(display_, window) == Shown::as_popup) result.push_back(window);
  }
  return result;
}

std::string XScreen::title(XID window) {
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string result;
  if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 4096, False, utf8,
                         &actual, &format, &count, &after, &data) == Success &&
      data && actual == utf8 && format == 8)
    result.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (!result.empty()) return result;
  char* name = nullptr;
  if (XFetchName(display_, window, &name) && name) {
    result = name;
    XFree(name);
  }
  return result;
}

Rect XScreen::geometry(XID window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

XID XScreen::focused_top_level() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  Window root = DefaultRootWindow(display_);
  // The focus may sit on a window inside a top-level (a focus proxy): the
  // nearest one with a title is the window a person sees as focused.
  while (focus != None && focus != PointerRoot && focus != root) {
    if (!title(focus).empty()) return focus;
    Window parent = 0, unused = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, focus, &unused, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    focus = parent;
  }
  return 0;
}

bool XScreen::window_manager_running() {
  Window root = DefaultRootWindow(display_);
  if (XGetSelectionOwner(display_, XInternAtom(display_, "WM_S0", False)) == None) return false;
  return !long_property(display_, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

uint32_t XScreen::pixel(int x, int y) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  uint32_t result = rgb(image, XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return result;
}

QImage XScreen::grab() {
  Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, root, &attributes);
  XImage* image = XGetImage(display_, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  QImage result(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < attributes.width; ++x) line[x] = 0xff000000u | rgb(image, XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return result;
}

void XScreen::move(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  sync();
}

void XScreen::button(int number, bool down) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(number), down, CurrentTime);
  sync();
}

void XScreen::wait_pointer_thawed() {
  // A grab of our own tells: it is refused while another client holds the
  // pointer (the window manager from the press until it replays it).  It
  // is taken on the deepest window under the pointer, so that taking and
  // leaving it moves the pointer out of no window of the program's.  A
  // menu or list the click opened holds its own grab: its popup shows.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    Window under = DefaultRootWindow(display_);
    for (;;) {
      Window root = 0, child = 0;
      int root_x = 0, root_y = 0, x = 0, y = 0;
      unsigned mask = 0;
      if (!XQueryPointer(display_, under, &root, &child, &root_x, &root_y, &x, &y, &mask) || child == None) break;
      under = child;
    }
    int taken = XGrabPointer(display_, under, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (taken == GrabSuccess) {
      XUngrabPointer(display_, CurrentTime);
      sync();
      return;
    }
    if ((taken != AlreadyGrabbed && taken != GrabFrozen) || !popups().empty()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool XScreen::key(const std::string& name, bool down) {
  KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol) return false;
  return key_sym(sym, down);
}

void XScreen::type(char32_t character) {
  KeySym sym = 0;
  switch (character) {
    case U'\n':
      sym = XK_Return;
      break;
    case U'\t':
      sym = XK_Tab;
      break;
    default:
      // Latin-1 keysyms are the characters' codes; the others are Unicode's
      // plus a fixed offset.
      sym = (character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff)
                ? character
                : 0x01000000 + character;
  }
  key_sym(sym, true);
  key_sym(sym, false);
}

void XScreen::sync() { XSync(display_, False); }

bool XScreen::key_sym(unsigned long sym, bool down) {
  bool shifted = false;
  unsigned char code = key_code(sym, &shifted);
  if (code == 0) return false;
  unsigned char shift = XKeysymToKeycode(display_, XK_Shift_L);
  if (shifted && down) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, down, CurrentTime);
  if (shifted && down) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  sync();
  return true;
}

// The key that gives the symbol, and whether it needs Shift; a spare key
// bound to it when no key of the keyboard gives it.
unsigned char XScreen::key_code(unsigned long sym, bool* shifted) {
  *shifted = false;
  auto spare = spare_codes_.find(sym);
  if (spare != spare_codes_.end()) return spare->second;
  unsigned char code = XKeysymToKeycode(display_, sym);
  if (code == 0) return spare_key_code(sym);
  if (XkbKeycodeToKeysym(display_, code, 0, 0) == sym) return code;
  if (XkbKeycodeToKeysym(display_, code, 0, 1) == sym) {
    *shifted = true;
    return code;
  }
  return spare_key_code(sym);
}

// The binding stays for the session: a client reads the keyboard's map when
// it handles the key, which may be after a restored map.
unsigned char XScreen::spare_key_code(unsigned long sym) {
  int lowest = 0, highest = 0, per_code = 0;
  XDisplayKeycodes(display_, &lowest, &highest);
  KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(lowest), highest - lowest + 1, &per_code);
  if (!map) return 0;
  unsigned char found = 0;
  for (int code = highest; code >= lowest && !found; --code) {
    bool empty = true;
    for (int i = 0; i < per_code; ++i) empty = empty && map[(code - lowest) * per_code + i] == NoSymbol;
    if (empty) found = static_cast<unsigned char>(code);
  }
  XFree(map);
  if (!found) return 0;
  KeySym both[2] = {sym, sym};
  XChangeKeyboardMapping(display_, found, 2, both, 1);
  sync();
  spare_codes_[sym] = found;
  return found;
}

}  // namespace desktop
