// The suite's own connection to its X server: the top-level windows a
// person sees (their titles, where they are on the screen), which one has
// the keyboard, the colours on the screen, and real input through the XTest
// extension, which the server handles as it handles a person's mouse and
// keyboard.  Coordinates are the root window's (absolute, in pixels).
//
// Windows vanish while they are looked at; the connection's error handler
// ignores the errors that causes (the X library would end the process).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QImage;
typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace desktop {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int center_x() const { return x + width / 2; }
  int center_y() const { return y + height / 2; }
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class XScreen {
 public:
  XScreen() = default;
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;
  ~XScreen();

  // False (with the reason in error()) when the server cannot be reached or
  // lacks the XTest extension.
  bool open(const std::string& display_name);
  void close();
  Display* display() const { return display_; }
  const std::string& error() const { return error_; }

  // The mapped top-level windows, bottom first: the window manager's client
  // list when one runs, else the root window's children that are no popup.
  std::vector<XID> top_levels();
  // The mapped windows on the screen that the window manager leaves alone
  // (menus, drop-down lists, tool tips), bottom first.
  std::vector<XID> popups();
  std::string title(XID window);
  Rect geometry(XID window);
  // The top-level window holding the keyboard focus; 0 when none.
  XID focused_top_level();
  // True while a window manager owns the screen's selection and names
  // itself on the root window.
  bool window_manager_running();

  uint32_t pixel(int x, int y);  // 0xRRGGBB
  QImage grab();

  void move(int x, int y);
  void button(int number, bool down);
  // Waits (a few seconds at most) while another client's grab holds the
  // pointer, unless a popup shows.  A window manager that focuses or raises on a click
  // holds the press until it has looked at it and then replays it to the
  // window; keys sent meanwhile are not held, so typing sent right after
  // a click would reach the program before the click does.
  void wait_pointer_thawed();
  // A key by its X name ("Return", "s", "F6", "Control_L"); false when the
  // name is unknown.
  bool key(const std::string& name, bool down);
  // One character typed, with Shift where its keyboard needs it.
  void type(char32_t character);
  // Waits until the server has handled everything sent.
  void sync();

 private:
  bool key_sym(unsigned long sym, bool down);
  unsigned char key_code(unsigned long sym, bool* shifted);
  unsigned char spare_key_code(unsigned long sym);

  Display* display_ = nullptr;
  std::string error_;
  std::map<unsigned long, unsigned char> spare_codes_;
};

}  // namespace desktop
