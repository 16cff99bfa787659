/*
 * Turns a table of window class rows into registered classes and gives out the formatted names
 * that windows are created with. register_window_classes walks the table in order; each row's name
 * is formatted with the instance number, then the row is either registered here or, when it has no
 * procedure, handed to the layer that owns it. The walk ends at the first failure, and classes
 * registered before it stay registered. The name getters format with win::kInstance, so their
 * names match the registered ones only when registration was given that same number.
 */
#include "app/windows/window_classes.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/links/acctools.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/icons.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_cursors.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_class.h"
#include "app/windows/palette_frame.h"
#include "app/windows/tooltips.h"
#include "views/window/capture_tracker.h"
#include "views/window/view_window.h"

namespace {

enum class ClassCursor { kNone, kArrow, kLeftRightDrag };

struct ClassRow {
  // Must hold exactly one %d, because format_name passes a single int.
  const char* format;
  win::UINT style;
  win::WNDPROC proc;  // null: the owner in a lower layer registers it
  int extra;
  bool icon;
  ClassCursor cursor;
  int background;  // system colour index + 1; 0 none, -1 the white stock brush
};

constexpr win::UINT kOwnDc = win::CS_OWNDC;
// Without CS_DBLCLKS a window gets two plain clicks instead of a double-click message.
constexpr win::UINT kFrameStyle = win::CS_OWNDC | win::CS_DBLCLKS;
// The two redraw flags repaint the whole window when its width or height changes.
constexpr win::UINT kStripStyle = win::CS_HREDRAW | win::CS_VREDRAW | win::CS_DBLCLKS;

// Later pieces of the shell give these classes their own procedures.
win::LRESULT image_map_proc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
  return win::def_window_proc(h, m, w, l);
}

// In registration order.
const ClassRow kClasses[] = {
    {"NVFrame%d", kOwnDc, MainFrameProc, 8, true, ClassCursor::kArrow, win::COLOR_APPWORKSPACE + 1},
    {"NVDocFram%d", kFrameStyle, DocFrameProc, 8, true, ClassCursor::kNone, win::COLOR_WINDOW + 1},
    {"NVViewWnd%d", kFrameStyle, nullptr, 8, true, ClassCursor::kNone, win::COLOR_WINDOW + 1},
    {"NVDocTBar%d", kFrameStyle, ViewTabBarProc, 8, true, ClassCursor::kNone, win::COLOR_WINDOW + 1},
    {"NVDrawWnd%d", kFrameStyle, nullptr, 8, false, ClassCursor::kNone, win::COLOR_WINDOW + 1},
    {"NVTBFrame%d", kFrameStyle, nullptr, 8, false, ClassCursor::kArrow, win::COLOR_BTNFACE + 1},
    {"NVToolbar%d", kFrameStyle, ToolbarProc, 8, false, ClassCursor::kArrow, win::COLOR_BTNFACE + 1},
    {"NVToolTip%d", kOwnDc, ToolTipProc, 0, false, ClassCursor::kNone, 0},
    {"NVMouseTr%d", 0, MouseTrackerProc, 4, false, ClassCursor::kArrow, 0},
    {"NVSBSpace%d", kStripStyle, ScrollCornerProc, 4, false, ClassCursor::kArrow, win::COLOR_SCROLLBAR + 1},
    {"NVMiniCon%d", kStripStyle, MiniCaptionProc, 4, false, ClassCursor::kArrow, win::COLOR_BTNFACE + 1},
    {"NVSpltBox%d", kStripStyle, SplitBoxProc, 4, false, ClassCursor::kLeftRightDrag, win::COLOR_BTNFACE + 1},
    {"NVSpltBar%d", kStripStyle, SplitBarProc, 4, false, ClassCursor::kLeftRightDrag, win::COLOR_BTNFACE + 1},
    {"NVOnScrKB%d", kStripStyle, KeyboardHostProc, 4, false, ClassCursor::kArrow, win::COLOR_BTNFACE + 1},
    {"NVImgMap%d", kStripStyle, image_map_proc, 0, false, ClassCursor::kNone, -1},
};

std::string format_name(const char* format, uintptr_t instance) {
  // The longest prefix has nine characters and an int at most eleven, so a name needs 21 bytes
  // with its terminator.
  char name[32];
  std::snprintf(name, sizeof name, format, static_cast<int>(instance));
  return name;
}

win::HCURSOR class_cursor(ClassCursor cursor, uintptr_t instance) {
  switch (cursor) {
    case ClassCursor::kNone:
      return win::HCURSOR();
    case ClassCursor::kArrow:
      return win::load_cursor(0, win::IDC_ARROW);
    case ClassCursor::kLeftRightDrag:
      // This cursor is looked up under the program's instance; the arrow above uses instance 0,
      // the system's own.
      return win::load_named_cursor(instance, "LeftRightDrag");
  }
  return win::HCURSOR();
}

// Windows accepts a colour index plus one in place of a brush handle. The one is added because
// COLOR_SCROLLBAR is index 0: its row holds 1, while a plain 0 gives a null brush and no
// background erasing.
win::HBRUSH class_background(int background) {
  if (background < 0) return win::HBRUSH(win::get_stock_object(win::WHITE_BRUSH));
  return win::HBRUSH(static_cast<uint32_t>(background));
}

// A class of a lower layer: its owner registers it on first use.
bool ensure_owned_class(const std::string& name) {
  // rfind with position 0 matches only at the start, so this tests the prefix whatever number
  // follows it.
  if (name.rfind("NVViewWnd", 0) == 0) return view_window_class() != nullptr;
  if (name.rfind("NVDrawWnd", 0) == 0) return draw_window_class() != nullptr;
  return true;  // the toolbar dock registers its frame class with the first dock
}

bool register_row(const ClassRow& row, uintptr_t instance) {
  std::string name = format_name(row.format, instance);
  if (!row.proc) return ensure_owned_class(name);
  win::WNDCLASS existing;
  // A class that already exists counts as success and keeps the attributes it has, which makes a
  // repeated call harmless.
  if (win::get_class_info(instance, name.c_str(), &existing)) return true;
  win::WNDCLASS wc;
  wc.style = row.style;
  wc.lpfnWndProc = row.proc;
  wc.cbWndExtra = row.extra;
  wc.hInstance = instance;
  if (row.icon) wc.hIcon = win::load_icon(0, win::IDI_APPLICATION);
  wc.hCursor = class_cursor(row.cursor, instance);
  wc.hbrBackground = class_background(row.background);
  wc.lpszClassName = name.c_str();
  return win::register_class(wc) != 0;
}

}  // namespace

bool register_window_classes(uintptr_t instance) {
  // The busy cursor is loaded once, before the classes.
  win::load_cursor(0, win::IDC_WAIT);
  // Called only to format the name; no row of the table registers it.
  toolbox_class_name();
  for (const ClassRow& row : kClasses)
    if (!register_row(row, instance)) return false;
  // The format must stay equal to the NVOnScrKB row's, or the keyboard host would be given a name
  // that was not registered.
  set_keyboard_host_class(format_name("NVOnScrKB%d", instance).c_str());
  return true;
}

const char* main_frame_class_name() {
  // The static string is formatted on the first call and keeps the returned pointer valid until
  // the program ends.
  static const std::string name = format_name("NVFrame%d", win::kInstance);
  return name.c_str();
}

const char* doc_frame_class_name() {
  static const std::string name = format_name("NVDocFram%d", win::kInstance);
  return name.c_str();
}

const char* toolbox_class_name() {
  static const std::string name = format_name("NVToolBox%d", win::kInstance);
  return name.c_str();
}
