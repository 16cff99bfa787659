// The desktop suite's session: the real editor on an X server of its own,
// driven as a person drives it.  Each session starts its own Xvfb (a free
// display, 1280 x 900, 24 bits), optionally openbox as the window manager,
// then the build's qvapp4 with Qt's xcb platform, fresh user folders (HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR, TMPDIR) and an
// empty working folder, all in a temporary folder of the session's own.
// The program's output goes to program.log there; a failing test prints it
// and a grab of the screen.  The session ends every process it started and
// removes the folder (QV_DESKTOP_KEEP set in the environment keeps it).
//
// Input is real X input (XTest): keys in xdotool's form ("ctrl+s",
// "Return", "alt+u", "ctrl+F6", several separated by spaces).  Every wait
// has a timeout, so a program that hangs fails the test rather than the
// run; tests wait for a state (a window, the focus, a file, a colour),
// never for a time.
//
// When Xvfb or openbox is not installed every test of the program is
// skipped, saying so (scripts/install-deps installs them).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_screen.h"

namespace desktop {

using namespace std::chrono_literals;

// How long a wait lasts by default: far above what the sanitized program
// needs to start on a machine busy with a parallel build (some 10 s), far
// below the test's CTest timeout.
inline constexpr std::chrono::milliseconds kWaitTimeout = 30s;
// How long the program may take to show its first window: its start-up
// (the rules, the scripts) under the sanitizers on a machine running eight
// sessions and a build takes longer than any later step; still well below
// the test's CTest timeout.
inline constexpr std::chrono::milliseconds kStartTimeout = 90s;

struct Options {
  bool window_manager = true;  // openbox; false: a bare X server
  // The build's program that start() runs: the editor, or kwscript (the
  // driver of the script classes).
  const char* program = "qvapp4";
};

class DesktopSession {
 public:
  explicit DesktopSession(Options options = {});
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();

  // A file of that text in the session's own folder; answers its full path.
  std::string write_file(const std::string& name, const std::string& text);
  std::string read_file(const std::string& path) const;
  const std::string& folder() const { return folder_; }

  // Starts the program (qvapp4 unless the options name another) with those
  // arguments (a failure is reported to the test).
  void start(const std::vector<std::string>& arguments = {});
  bool program_running();
  std::string program_log() const;

  // Visible top-level windows and their titles.
  std::vector<XID> windows();
  std::string title(XID window);
  // The first visible top-level window whose title matches the regular
  // expression (searched, not anchored); 0 when there is none.
  XID find_window(const std::string& title_pattern);
  // Waits for one; a failure names the windows there are.
  XID wait_window(const std::string& title_pattern, std::chrono::milliseconds timeout = kWaitTimeout);
  // Waits until no visible window's title matches.
  bool wait_window_gone(const std::string& title_pattern, std::chrono::milliseconds timeout = kWaitTimeout);
  // Waits for a popup (a menu, a drop-down list) drawn on the screen and
  // answers where the topmost is; a failure (an empty Rect) says none came.
  Rect wait_popup(std::chrono::milliseconds timeout = kWaitTimeout);
  bool wait_popups_gone(std::chrono::milliseconds timeout = kWaitTimeout);
  Rect geometry(XID window);
  std::string focused_window_title();

  void move(int x, int y);
  void click(int x, int y, int button = 1);
  void double_click(int x, int y);
  void drag(int x1, int y1, int x2, int y2);
  // Wheel clicks at a point: positive scrolls down, negative up.
  void wheel(int x, int y, int clicks);
  void key(const std::string& keys);
  void type(const std::string& text);  // UTF-8

  uint32_t pixel(int x, int y);  // 0xRRGGBB
  // The first point of the area, row by row from its top, whose colour
  // (0xRRGGBB) satisfies the test; false when there is none.
  bool find_pixel(const Rect& area, const std::function<bool(uint32_t)>& test, int* x, int* y);
  // The lines of dark pixels (text) in an area, top first: each the bounds
  // of a run of rows that hold a pixel darker than mid grey.
  std::vector<Rect> ink_lines(const Rect& area);
  // The words of a line of ink: the runs of columns that hold ink, apart by
  // more than `gap` columns without.
  std::vector<Rect> ink_words(const Rect& line, int gap);
  // The white field around a point (a page's view, an edit box): how far
  // white runs from it along its row and its column.
  Rect white_field(int x, int y);
  // The screen as a PNG under $TMPDIR/qvapp4-test-pictures/desktop, named
  // after the test and `name`; answers its path.
  std::string grab(const std::string& name);

  // Polls the condition every 20 ms until it holds or the time is up.
  bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWaitTimeout);
  // Waits until the file holds the text; a failure shows what it holds.
  bool wait_file_contains(const std::string& path, const std::string& text,
                          std::chrono::milliseconds timeout = kWaitTimeout);

  const std::string& display_name() const { return display_name_; }
  XScreen& screen() { return screen_; }

 private:
  bool start_server();
  bool start_window_manager();
  std::vector<std::string> user_variables() const;
  void report_failure();

  Options options_;
  std::string folder_;
  std::string display_name_;
  bool ready_ = false;
  ChildProcess server_;
  ChildProcess window_manager_;
  ChildProcess program_;
  XScreen screen_;
};

// The white field around a point of a grab; empty when the point is not white.
Rect white_field_in(const QImage& picture, int x, int y);

// Why desktop tests cannot run here (a program not installed); empty when
// they can.
std::string missing_desktop_programs();

}  // namespace desktop
