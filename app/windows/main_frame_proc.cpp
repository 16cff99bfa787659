// MainFrameProc and layout_main_frame: the main frame's messages.  Menu
// commands, accelerators, closing and the end of the session become
// command requests dispatched from the head of the command chain; the
// MDI operations go to the MDI client; the window-list ids and control
// notifications get the frame's default handling.
#include <cstring>
#include <string>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/links/acctools.h"
#include "app/links/drop_files.h"
#include "app/menus/menu_items.h"
#include "app/windows/main_frame.h"
#include "app/windows/menu_bar.h"
#include "app/windows/palette_frame.h"
#include "app/windows/resources.h"
#include "app/windows/status_line.h"
#include "app/windows/tooltips.h"
#include "app/windows/window_classes.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_numbers.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/global_memory.h"
#include "platform/qt/input.h"
#include "platform/qt/mdi.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr win::UINT kMdiClientId = 1;
constexpr int kEdge = 2;

bool application_active = false;
// The check mark of the radio-like items (views, alignment, list kinds).
win::HBITMAP bullet;
constexpr int kBulletItems[] = {408, 405, 395, 385, 365, 355, 370, 425, 426, 424};

// Dispatches the request from the head of the chain; answers the result.
bool dispatch(CommandRequest& request) {
  CommandContext* head = CommandContext::chainHead();
  return head && dispatch_command(head, request);
}

bool dispatch_number(int16_t command) {
  CommandRequest request(command);
  return dispatch(request);
}

}  // namespace

void mark_radio_items(win::HMENU menu);

// Fills one pixel-wide line of the system colour.
static void edge_line(win::HDC dc, int left, int top, int right, int bottom, int color) {
  win::RECT r{left, top, right, bottom};
  win::fill_rect(dc, r, win::get_sys_color_brush(color));
}

// The two-pixel sunken edge around `r` (the area the edge surrounds).
void draw_sunken_edge(win::HDC dc, const win::RECT& r) {
  int l = r.left - kEdge, t = r.top - kEdge, rr = r.right + kEdge, b = r.bottom + kEdge;
  edge_line(dc, l, t, rr, t + 1, win::COLOR_BTNSHADOW);            // outer top
  edge_line(dc, l, t, l + 1, b, win::COLOR_BTNSHADOW);             // outer left
  edge_line(dc, l, b - 1, rr, b, win::COLOR_BTNHIGHLIGHT);         // outer bottom
  edge_line(dc, rr - 1, t, rr, b, win::COLOR_BTNHIGHLIGHT);        // outer right
  edge_line(dc, l + 1, t + 1, rr - 1, t + 2, win::COLOR_3DDKSHADOW);  // inner top
  edge_line(dc, l + 1, t + 1, l + 2, b - 1, win::COLOR_3DDKSHADOW);   // inner left
  edge_line(dc, l + 1, b - 2, rr - 1, b - 1, win::COLOR_3DLIGHT);     // inner bottom
  edge_line(dc, rr - 2, t + 1, rr - 1, b - 1, win::COLOR_3DLIGHT);    // inner right
}

namespace {

void create_mdi_client(win::HWND hwnd) {
  win::CLIENTCREATESTRUCT create;
  create.idFirstChild = kFirstWindowListId;
  win::HWND client = win::create_window(
      0, "MDICLIENT", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN | win::MDIS_ALLCHILDSTYLES, 0, 0, 0,
      0, hwnd, win::HMENU(kMdiClientId), win::kInstance, &create);
  set_mdi_client_window(client);
  if (!win::get_menu(hwnd)) win::set_menu(hwnd, make_class_menu());
  if (!bullet) bullet = win::load_bitmap(win::kInstance, "bullet");
  mark_radio_items(win::get_menu(hwnd));
  if (!client) return;
  win::HMENU bar = win::get_menu(hwnd);
  win::send_message(client, win::WM_MDISETMENU, bar.value, 0);
  win::HMENU windows = menu_popup_with(bar, cmd::kMdiNext);
  win::send_message(client, win::WM_MDISETMENU, bar.value, windows.value);
}

void paint_frame(win::HWND hwnd) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::begin_paint(hwnd, &ps);
  win::HWND client = mdi_client_window();
  if (dc && client && win::is_window_visible(client)) {
    win::RECT r;
    win::get_window_rect(client, &r);
    win::POINT corner{r.left, r.top};
    win::screen_to_client(hwnd, &corner);
    win::RECT area{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
    draw_sunken_edge(dc, area);
  }
  if (dc) status_line_paint(hwnd, dc);
  win::end_paint(hwnd, &ps);
}

// 1531: the command on the path held by the global block.
win::LRESULT run_command_on_path(win::WPARAM wparam, win::LPARAM lparam) {
  win::HGLOBAL block(static_cast<uint32_t>(lparam));
  const char* held = static_cast<const char*>(win::global_lock(block));
  if (!held) return 0;
  std::string path(held, strnlen(held, win::global_size(block)));
  win::global_unlock(block);
  CommandRequest request(static_cast<int16_t>(win::loword(wparam)));
  request.setStringArg(path.c_str());
  return dispatch(request) ? 1 : 0;
}

win::LRESULT frame_command(win::HWND hwnd, win::WPARAM wparam, win::LPARAM lparam) {
  int id = win::loword(wparam);
  int code = win::hiword(wparam);
  win::HWND client = mdi_client_window();
  if (code == 1) {
    dispatch_number(static_cast<int16_t>(id));
    return 0;
  }
  if (lparam != 0 || id >= kFirstWindowListId) return win::def_frame_proc(hwnd, client, win::WM_COMMAND, wparam, lparam);
  switch (id) {
    case 268:
      win::send_message(client, win::WM_MDIICONARRANGE, 0, 0);
      return 0;
    case 269:
      win::send_message(client, win::WM_MDICASCADE, 0, 0);
      return 0;
    case 270:
      win::send_message(client, win::WM_MDINEXT, 0, 0);
      return 0;
    case 271:
      win::send_message(client, win::WM_MDINEXT, 0, 1);
      return 0;
    case 272:
      win::send_message(client, win::WM_MDITILE, win::MDITILE_HORIZONTAL, 0);
      return 0;
    case 273:
      win::send_message(client, win::WM_MDITILE, win::MDITILE_VERTICAL, 0);
      return 0;
    default:
      break;
  }
  InputEvent event(event_kind::kMenu);
  CommandRequest request(static_cast<int16_t>(id), &event);
  dispatch(request);
  return 0;
}

}  // namespace

void mark_radio_items(win::HMENU menu) {
  if (!bullet || !menu) return;
  for (int id : kBulletItems)
    win::set_menu_item_bitmaps(menu, static_cast<win::UINT>(id), win::MF_BYCOMMAND, win::HBITMAP(), bullet);
}

bool application_is_active() { return application_active; }

void layout_main_frame(win::HWND frame, win::HWND client, win::LPARAM packedSize) {
  int width = win::loword(static_cast<uintptr_t>(packedSize));
  int height = win::hiword(static_cast<uintptr_t>(packedSize));
  int dock = 0;
  bool forced = false;
  if (MainFrame* main = main_frame()) {
    if (main->dock()) dock = main->dock()->setWidth(width);
    forced = main->relayoutForced();
  }
  const int status = status_line_height();
  // The accessibility tools' keyboard host keeps its height, below the
  // client and across the frame.
  const int keyboard = keyboard_host_height();
  if (client) {
    if (forced) win::move_window(client, 0, 0, 0, 0, false);
    win::move_window(client, kEdge, dock + kEdge, width - 2 * kEdge, height - dock - status - keyboard - 2 * kEdge, true);
  }
  if (win::HWND host = keyboard_host(); host && win::is_window(host))
    win::move_window(host, kEdge, height - status - keyboard - kEdge, width - 2 * kEdge, keyboard, true);
  if (frame) win::invalidate_rect(frame, nullptr, true);
}

win::LRESULT MainFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  win::HWND client = mdi_client_window();
  switch (message) {
    case win::WM_CREATE:
      create_mdi_client(hwnd);
      status_line_setup(hwnd);
      // Files dropped from the desktop onto the frame are imported.
      win::drag_accept_files(hwnd, true);
      relay_tooltip_message(hwnd, message, wparam, lparam);
      win::post_message(hwnd, kAccessibilityStartMessage, 0, 0);
      return 0;
    case win::WM_DESTROY: {
      relay_tooltip_message(hwnd, message, wparam, lparam);
      status_line_teardown();
      MainFrame* frame = main_frame();
      set_main_frame(nullptr);
      set_mdi_client_window(win::HWND());
      if (bullet) win::delete_object(bullet);
      bullet = win::HBITMAP();
      win::post_quit_message(0);
      delete frame;
      return 0;
    }
    case win::WM_DROPFILES:
      frame_drop_files(win::HDROP(static_cast<uint32_t>(wparam)));
      return 0;
    case win::WM_SIZE:
      layout_main_frame(hwnd, client, lparam);
      return 0;
    case win::WM_PAINT:
      paint_frame(hwnd);
      return 0;
    case win::WM_CLOSE:
      dispatch_number(cmd::kExit);
      return 0;
    case win::WM_QUERYENDSESSION:
      return dispatch_number(cmd::kExit) ? 1 : 0;
    case win::WM_ACTIVATEAPP: {
      win::LRESULT result = win::def_frame_proc(hwnd, client, message, wparam, lparam);
      application_active = wparam != 0;
      acctools_frame_activated(application_active);
      relay_tooltip_message(hwnd, application_active ? kToolTipsOnMessage : kToolTipsOffMessage, 0, 0);
      return result;
    }
    case win::WM_NCACTIVATE:
      return frame_nc_activate(hwnd, client, wparam, lparam);
    case win::WM_CHAR:
      win::message_beep(0);
      return 0;
    case win::WM_COMMAND:
      return frame_command(hwnd, wparam, lparam);
    case win::WM_CONTEXTMENU:
      return 0;  // the keyboard's menu key: the editing pane shows its own menu
    case win::WM_RENDERFORMAT:
      // The delayed clipboard text is rendered by the application.
      if (GeneralApplication* application = the_application()) application->clipboardOperation();
      return 0;
    case win::WM_INITMENU:
      relay_tooltip_message(hwnd, kToolTipInitMenuMessage, 0, 0);
      // A menu a person opens shows the states as they are now: what
      // changed outside the program (the clipboard's text) marks nothing.
      if (GeneralApplication* application = the_application()) {
        application->setMenuNeedsSetup(true);
        application->setupMenu();
      }
      return 0;
    case kRunCommandOnPathMessage:
      return run_command_on_path(wparam, lparam);
    case kAccessibilityStartMessage:
      // Posted at creation: the keyboard in use at the last exit comes back.
      if (app_settings().activate_acctools && on_screen_keyboard() && start_acctools()) acctools_restore_keyboard();
      return 0;
    case kAccessibilityStartedMessage:
      acctools_started();
      return 0;
    case kAccessibilityRunTitleMessage:
      run_acctool_title_script();
      return 0;
    default:
      return win::def_frame_proc(hwnd, client, message, wparam, lparam);
  }
}
