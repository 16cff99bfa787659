// The main window's placement (see splash_help_placement.h).
#include "app/windows/splash_help_placement.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/profiles.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

// Kept in a function-local static so that it is constructed on first use; set_placement_section
// changes it through the reference.
std::string& section() {
  static std::string name = "Quorvel PRO";
  return name;
}

// Carries the flag from read_window_placement to first_show_command; it is false until a placement
// has been read.
bool& read_maximized() {
  static bool maximized = false;
  return maximized;
}

constexpr int kDefaultX = 40;
constexpr int kDefaultY = 40;
constexpr int kSmallestWidth = 600;
constexpr int kSmallestHeight = 500;
// A stored size of 0 or below must still count as stored, so the marker is the lowest int.
constexpr int kNotStored = std::numeric_limits<int>::min();

// A first start has no size stored: the window takes the screen's working
// area less the default margin on each side (room for the toolbars'
// rows and a page), never less than the smallest size.
int default_extent(int screenExtent, int margin, int smallest) {
  // With a margin of 40, a 1920-pixel extent gives 1840; a 640-pixel extent would give 560 and is
  // raised to the smallest width of 600.
  return std::max(smallest, screenExtent - 2 * margin);
}

void write_int(const char* key, int value, const char* iniFile) {
  win::write_private_profile_string(section().c_str(), key, std::to_string(value).c_str(), iniFile);
}

}  // namespace

void set_placement_section(const char* name) {
  // A null or empty name leaves the current section in place.
  if (name && *name) section() = name;
}

const std::string& placement_section() { return section(); }

void read_window_placement(win::HWND window, const char* iniFile) {
  if (!window || !iniFile || !*iniFile) return;
  const char* s = section().c_str();
  read_maximized() = win::get_private_profile_int(s, "Maximized", 0, iniFile) != 0;
  // The stored position is not applied here; the window is left where it is, and
  // first_show_command asks for it maximized.
  if (read_maximized()) return;
  int x = win::get_private_profile_int(s, "x", kDefaultX, iniFile);
  int y = win::get_private_profile_int(s, "y", kDefaultY, iniFile);
  int dx = win::get_private_profile_int(s, "dx", kNotStored, iniFile);
  int dy = win::get_private_profile_int(s, "dy", kNotStored, iniFile);
  // Each extent falls back on its own, and only a missing one is replaced: stored sizes are used
  // without a lower limit.
  if (dx == kNotStored)
    dx = default_extent(win::get_system_metrics(win::SM_CXFULLSCREEN), kDefaultX, kSmallestWidth);
  if (dy == kNotStored)
    dy = default_extent(win::get_system_metrics(win::SM_CYFULLSCREEN), kDefaultY, kSmallestHeight);
  win::move_window(window, x, y, dx, dy, false);
}

void write_window_placement(win::HWND window, const char* iniFile) {
  // An iconic window's rectangle is not its normal one, so nothing is written and the earlier
  // entries remain.
  if (!win::is_window(window) || win::is_iconic(window) || !iniFile || !*iniFile) return;
  if (win::is_zoomed(window)) {
    // Only the flag is written, so the last normal position and size survive in the file.
    write_int("Maximized", 1, iniFile);
    return;
  }
  win::RECT r{};
  win::get_window_rect(window, &r);
  write_int("Maximized", 0, iniFile);
  write_int("x", r.left, iniFile);
  write_int("y", r.top, iniFile);
  write_int("dx", r.right - r.left, iniFile);
  write_int("dy", r.bottom - r.top, iniFile);
}

int first_show_command() { return read_maximized() ? win::SW_SHOWMAXIMIZED : win::SW_SHOW; }
