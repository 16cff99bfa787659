// The procedures of the document frames and of the small child windows of
// a document view: the view tab bar, the scroll-bar corner, the mini
// caption, the split box and bar, and the keyboard host.
#include <iterator>

#include "app/settings/app_settings.h"
#include "app/windows/main_frame.h"
#include "app/windows/split_tracker.h"
#include "app/windows/tooltips.h"
#include "app/windows/window_classes.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_manager.h"
#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/controls.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/drawing.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/document_frame.h"

namespace {

constexpr int kTabButtons = 3;

void dispatch_number(int16_t command) {
  CommandRequest request(command);
  if (CommandContext* head = CommandContext::chainHead()) dispatch_command(head, request);
}

// Restoring or maximising the active document window decides whether the
// next ones open maximised; the setting is written only when that changes.
void follow_active_size(win::HWND hwnd, win::WPARAM sizeType) {
  win::HWND client = win::get_parent(hwnd);
  if (!client) return;
  win::HWND active(static_cast<uint32_t>(win::send_message(client, win::WM_MDIGETACTIVE, 0, 0)));
  if (active != hwnd || sizeType == win::SIZE_MINIMIZED) return;
  bool maximized = sizeType == win::SIZE_MAXIMIZED;
  bool& flag = app_settings().max_first_doc;
  if (flag == maximized) return;
  flag = maximized;
  setrc("max_first_doc", maximized ? "true" : "false");
}

// The tab bar's tip texts by button id.
const char* const kTabTips[] = {"HTML Source View", "Tags On View", "WYSIWYG View", "Browse View"};
// The view each tab button asks for.
const int16_t kTabCommands[] = {395, 405, 408, 385};

constexpr int kTabImage = 10;  // each view's image in "docToolbar" is 10 x 10

win::HBITMAP tab_images() {
  static win::HBITMAP images = win::load_bitmap(win::kInstance, "docToolbar");
  return images;
}

// The view a tab bar shows as current: none until document windows tell
// their view mode.
int current_tab() { return -1; }

void draw_tab_button(const win::DRAWITEMSTRUCT& item) {
  int id = static_cast<int>(item.CtlID);
  if (id < 0 || id >= kTabButtons || !item.hDC) return;
  bool sunken = id == current_tab() || (item.itemAction & (win::ODA_SELECT | win::ODA_FOCUS)) != 0;
  const win::RECT& r = item.rcItem;
  int x = r.left + (r.right - r.left - kTabImage) / 2;
  int y = r.top + (r.bottom - r.top - kTabImage) / 2;
  draw_tool_button(item.hDC, r, tab_images(), kTabImage, kTabImage, id * kTabImage, x, y, sunken, sunken ? 1 : 0, 4,
                   sunken ? 0 : 1, 3);
}

// The two-pixel sunken edge inside the client area of a document frame
// that is not maximised.
bool paint_doc_frame_edge(win::HWND hwnd) {
  win::HWND client = win::get_parent(hwnd);
  win::HWND active = client ? win::HWND(static_cast<uint32_t>(win::send_message(client, win::WM_MDIGETACTIVE, 0, 0)))
                            : win::HWND();
  if (active && win::is_zoomed(active)) return false;
  win::PAINTSTRUCT ps;
  win::HDC dc = win::begin_paint(hwnd, &ps);
  win::RECT r;
  win::get_client_rect(hwnd, &r);
  constexpr int kEdge = 2;
  if (dc) draw_sunken_edge(dc, win::RECT{r.left + kEdge, r.top + kEdge, r.right - kEdge, r.bottom - kEdge});
  win::end_paint(hwnd, &ps);
  return true;
}

}  // namespace

win::LRESULT DocFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  // The frame draws its sunken edge, then lays out its panes and passes
  // closing and the shown state on to them.
  if (message == win::WM_PAINT && paint_doc_frame_edge(hwnd)) return 0;
  if (message == win::WM_SIZE) {
    follow_active_size(hwnd, wparam);
    // The edge runs around the whole client area (or is gone while
    // maximised): a new size draws all of it again, not only what was
    // gained, which would leave pieces of the edge of an earlier size.
    win::invalidate_rect(hwnd, nullptr, true);
  }
  return document_frame_proc(hwnd, message, wparam, lparam);
}

win::LRESULT ViewTabBarProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_CREATE:
      for (int i = 0; i < kTabButtons; ++i)
        win::create_window(0, "BUTTON", "", win::WS_CHILD | win::WS_VISIBLE | win::BS_OWNERDRAW, 0, 0, 0, 0, hwnd,
                           win::HMENU(static_cast<uint32_t>(i)), win::kInstance, nullptr);
      return 0;
    case win::WM_SIZE: {
      int width = win::loword(static_cast<uintptr_t>(lparam));
      int height = win::hiword(static_cast<uintptr_t>(lparam));
      if (width == 0) return 0;
      int tab = width / kTabButtons;
      for (int i = 0; i < kTabButtons; ++i)
        if (win::HWND button = win::get_dlg_item(hwnd, i)) win::move_window(button, i * tab, 0, tab, height, true);
      return 0;
    }
    case win::WM_SETCURSOR:
    case win::WM_TIMER:
    case win::WM_MOUSEMOVE:
      return relay_tooltip_message(hwnd, message, wparam, lparam);
    case win::WM_DRAWITEM:
      draw_tab_button(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(lparam));
      return 1;
    case win::WM_COMMAND: {
      int id = win::loword(wparam);
      if (id >= 0 && id < static_cast<int>(std::size(kTabCommands))) dispatch_number(kTabCommands[id]);
      return 0;
    }
    case kTipTextQueryMessage: {
      if (lparam < 0 || lparam >= static_cast<win::LPARAM>(std::size(kTabTips))) return 0;
      return reinterpret_cast<win::LRESULT>(kTabTips[lparam]);
    }
    default:
      return win::def_window_proc(hwnd, message, wparam, lparam);
  }
}

win::LRESULT ScrollCornerProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  return win::def_window_proc(hwnd, message, wparam, lparam);
}

win::LRESULT MiniCaptionProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  return win::def_window_proc(hwnd, message, wparam, lparam);
}

win::LRESULT SplitBoxProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_LBUTTONDOWN) {
    start_split_drag(win::get_parent(hwnd));
    return 0;
  }
  if (message != win::WM_PAINT) return win::def_window_proc(hwnd, message, wparam, lparam);
  win::PAINTSTRUCT ps;
  win::HDC dc = win::begin_paint(hwnd, &ps);
  win::RECT box;
  win::get_client_rect(hwnd, &box);
  if (dc) draw_button_box(dc, box, false);
  win::end_paint(hwnd, &ps);
  return 0;
}

win::LRESULT SplitBarProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_LBUTTONDOWN) {
    start_split_drag(win::get_parent(hwnd));
    return 0;
  }
  if (message != win::WM_PAINT) return win::def_window_proc(hwnd, message, wparam, lparam);
  win::PAINTSTRUCT ps;
  win::HDC dc = win::begin_paint(hwnd, &ps);
  win::RECT bar;
  win::get_client_rect(hwnd, &bar);
  // Four upright lines: the face, the highlight, the shadow and the dark
  // shadow at x 0, 1, 4 and 5.
  const struct {
    int x;
    int color;
  } lines[] = {{0, win::COLOR_BTNFACE}, {1, win::COLOR_BTNHIGHLIGHT}, {4, win::COLOR_BTNSHADOW},
               {5, win::COLOR_3DDKSHADOW}};
  if (dc)
    for (const auto& line : lines) {
      win::RECT r{line.x, bar.top, line.x + 1, bar.bottom};
      win::fill_rect(dc, r, win::get_sys_color_brush(line.color));
    }
  win::end_paint(hwnd, &ps);
  return 0;
}

win::LRESULT KeyboardHostProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_SIZE)
    if (MainFrame* frame = main_frame()) {
      win::RECT client;
      win::get_client_rect(frame->window(), &client);
      layout_main_frame(frame->window(), mdi_client_window(),
                        static_cast<win::LPARAM>(win::makelong(static_cast<win::WORD>(client.right),
                                                               static_cast<win::WORD>(client.bottom))));
    }
  return win::def_window_proc(hwnd, message, wparam, lparam);
}
