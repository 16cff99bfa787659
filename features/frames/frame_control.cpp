// The Frame Editor's drawing control: the model drawn as sunken frames on
// light grey, the markers (border band, selected frame, frame under a
// dragged one) kept as state and drawn inverting over that picture in
// every paint, and the mouse and keys that edit the model.
#include <algorithm>
#include <optional>
#include <string>

#include "features/frames/frame_editor_dialog.h"
#include "features/frames/frame_editor_state.h"
#include "features/frames/frame_tree.h"
#include "libnvlocal/url.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/drag_drop.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_cursors.h"
#include "platform/qt/painting.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace frame_editor {
namespace {

using namespace win;

constexpr int kF11 = 0x7A;
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kFrameGrey = 0x7F7F7F;
constexpr COLORREF kMarkerColour = 0xFF7F7F;  // red and green 0x7F, blue 0xFF (COLORREF is 0x00BBGGRR)
constexpr COLORREF kHoverColour = 0x7F7F7F;

enum class Drag { kNone, kBorder, kFrame };
// Bits, so that both keys held give 3, which is tested as a choice of its own.
constexpr int kShift = 1;
constexpr int kCtrl = 2;

// What the mouse is doing, shared by all the handlers below. `start`, `last`, `range`, `vertical`
// and `before` serve a border drag; `dragged`, `hover` and `modifiers` serve a frame drag. The
// node pointers are borrowed from the frame tree, so they must be cleared before an operation that
// can replace its nodes.
struct ControlState {
  Drag mode = Drag::kNone;
  FramePoint start;
  FramePoint last;
  // The limits of a border drag; clamped() keeps the pointer inside them.
  RECT range{};
  bool vertical = false;
  int modifiers = 0;
  FrameNode* dragged = nullptr;
  FrameNode* hover = nullptr;
  FrameNode* before = nullptr;  // selected before a border drag
  RECT band{};                  // the border band shown; empty for none
  // The cursor last chosen by use_cursor, given again whenever WM_SETCURSOR asks for one.
  HCURSOR cursor;
};

ControlState state;

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT rect_of(const FrameRect& r) { return {r.left, r.top, r.right, r.bottom}; }

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = create_solid_brush(colour);
  fill_rect(dc, r, brush);
  delete_object(brush);
}

// Lines of `colour` along the top and left, or bottom and right, `inset`
// pixels inside the rectangle.
void edge_lines(HDC dc, const RECT& r, int inset, COLORREF topLeft, COLORREF bottomRight) {
  // Right and bottom are exclusive, so the last line of pixels starts at bottom - inset - 1. The
  // bottom and right lines are drawn last and take the two corners they share with the top and
  // left ones.
  fill(dc, {r.left + inset, r.top + inset, r.right - inset, r.top + inset + 1}, topLeft);
  fill(dc, {r.left + inset, r.top + inset, r.left + inset + 1, r.bottom - inset}, topLeft);
  fill(dc, {r.left + inset, r.bottom - inset - 1, r.right - inset, r.bottom - inset}, bottomRight);
  fill(dc, {r.right - inset - 1, r.top + inset, r.right - inset, r.bottom - inset}, bottomRight);
}

void draw_sunken(HDC dc, const RECT& r) {
  fill(dc, {r.left, r.top, r.right, r.top + 4}, kFrameGrey);
  fill(dc, {r.left, r.bottom - 4, r.right, r.bottom}, kFrameGrey);
  fill(dc, {r.left, r.top, r.left + 4, r.bottom}, kFrameGrey);
  fill(dc, {r.right - 4, r.top, r.right, r.bottom}, kFrameGrey);
  // Directly inside the 4-pixel grey border: dark above and left, light below and right makes the
  // frame look sunken.
  edge_lines(dc, r, 4, 0x000000, 0xFFFFFF);
}

// Four 3-pixel lines 6 pixels inside the rectangle, 3-pixel gaps at the
// corners, combined with the picture by exclusive or.
void draw_marker(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = create_solid_brush(colour);
  HBRUSH old = select_object(dc, brush);
  const int l = r.left + 6, t = r.top + 6, rr = r.right - 6, b = r.bottom - 6;
  if (rr - l > 6 && b - t > 6) {
    pat_blt(dc, l + 3, t, rr - l - 6, 3, PATINVERT);
    pat_blt(dc, l + 3, b - 3, rr - l - 6, 3, PATINVERT);
    pat_blt(dc, l, t + 3, 3, b - t - 6, PATINVERT);
    pat_blt(dc, rr - 3, t + 3, 3, b - t - 6, PATINVERT);
  }
  // The old brush goes back first: a brush must not be deleted while it is selected into a device
  // context.
  select_object(dc, old);
  delete_object(brush);
}

void paint(HWND control) {
  PAINTSTRUCT ps;
  HDC dc = begin_paint(control, &ps);
  RECT client{};
  get_client_rect(control, &client);
  FrameTree& tree = frameTree();
  // The rectangles are computed anew for the current client size, so a resize needs no more than a
  // repaint.
  tree.layout(client.right, client.bottom);
  if (FrameNode* outer = tree.nodeAt(0)) {
    const RECT r = rect_of(outer->rect);
    fill(dc, r, kLightGrey);
    edge_lines(dc, r, 0, 0xFFFFFF, 0x000000);
  }
  // Node 0 is the outermost and was drawn raised above; the others are drawn over it in index
  // order.
  for (size_t i = 1; i < tree.count(); ++i) draw_sunken(dc, rect_of(tree.nodeAt(i)->rect));
  // The markers come after the whole picture because they invert what is already there. They are
  // not erased one by one: a handler changes `state` and asks for a repaint.
  if (!empty(state.band)) invert_rect(dc, state.band);
  if (FrameNode* selected = tree.selectedNode(); selected && tree.indexOf(selected) > 0)
    draw_marker(dc, rect_of(selected->rect), kMarkerColour);
  if (state.hover && tree.indexOf(state.hover) > 0) draw_marker(dc, rect_of(state.hover->rect), kHoverColour);
  end_paint(control, &ps);
}

// No erasing is asked for, since paint draws the background itself.
void redraw(HWND control) { invalidate_rect(control, nullptr, false); }

void use_cursor(HCURSOR cursor) {
  state.cursor = cursor;
  set_cursor(cursor);
}

HCURSOR arrow() { return load_cursor(0, IDC_ARROW); }

FramePoint point_of(LPARAM lparam) { return {get_x_lparam(lparam), get_y_lparam(lparam)}; }

// Loads the fields from the newly selected node and so overwrites them. A caller that may have
// unsaved typing in the fields has to call commit_fields first.
void select(FrameNode* node) {
  frameTree().selectNode(node);
  show_selection();
}

// ---- moving without a drag: the border under the pointer ----

void hover_borders(HWND control, FramePoint p) {
  // No border under the pointer becomes an all-zero band, so the comparison below also notices
  // when the pointer leaves a border, and repaints only on a change.
  const FrameRect strip = frameTree().borderAt(p.x, p.y);
  const RECT band = strip.empty() ? RECT{} : rect_of(strip);
  if (band.left != state.band.left || band.top != state.band.top || band.right != state.band.right ||
      band.bottom != state.band.bottom) {
    state.band = band;
    redraw(control);
  }
  if (!empty(band)) {
    // A border strip is 4 pixels thick, so a width of 4 means an upright border, which is dragged
    // left and right.
    const bool vertical = band.right - band.left == 4;
    use_cursor(load_named_cursor(0, vertical ? "LeftRightDrag" : "UpDownDrag"));
    // The mouse is captured as long as it is over a border. Moves outside the control then still
    // arrive here, and the band and cursor are put back when the pointer has left.
    if (get_capture() != control) set_capture(control);
    return;
  }
  use_cursor(arrow());
  if (get_capture() == control) release_capture();
}

// ---- a border drag ----

FramePoint clamped(FramePoint p) {
  // The band is 4 pixels thick and must fit in the range: with left 100 and right 300, x stays
  // within 100 to 296. The max keeps the upper limit from falling below the lower one, which
  // std::clamp does not allow; a range from 100 to 102 pins x at 100.
  p.x = std::clamp(p.x, static_cast<int>(state.range.left), std::max<int>(state.range.left, state.range.right - 4));
  p.y = std::clamp(p.y, static_cast<int>(state.range.top), std::max<int>(state.range.top, state.range.bottom - 4));
  return p;
}

void start_border_drag(HWND control, FramePoint p) {
  FrameTree& tree = frameTree();
  // Saved before the border's owner is selected, so that a drop that is not accepted can return to
  // it.
  state.before = tree.selectedNode();
  if (FrameNode* owner = tree.borderOwner(p.x, p.y)) select(owner);
  state.range = rect_of(tree.dragRange(p.x, p.y));
  // With no range to move in, the strip itself is the range. Being 4 pixels thick, it leaves the
  // border a single position across.
  if (empty(state.range)) state.range = rect_of(tree.borderAt(p.x, p.y));
  const FrameRect strip = tree.borderAt(p.x, p.y);
  state.vertical = strip.right - strip.left == 4;
  state.mode = Drag::kBorder;
  state.start = p;
  state.last = p;
  set_capture(control);
  redraw(control);
}

void follow_border(HWND control, FramePoint p) {
  p = clamped(p);
  state.last = p;
  state.band = state.vertical ? RECT{p.x, state.range.top, p.x + 4, state.range.bottom}
                              : RECT{state.range.left, p.y, state.range.right, p.y + 4};
  // The Size field shows the preview only during the drag; show_selection in end_border_drag
  // replaces it.
  set_dlg_item_text(dialog_state()->dialog, kSize, frameTree().dragBorderPreview(state.start, p).c_str());
  redraw(control);
}

// A frameset whose border band lies 4 pixels up-left or down-right of the
// point.
FrameNode* frameset_near(FramePoint p) {
  FrameTree& tree = frameTree();
  // Starts at 1, so the outermost node is never the answer; the first match in index order wins.
  for (size_t i = 1; i < tree.count(); ++i) {
    FrameNode* node = tree.nodeAt(i);
    if (node->isFrame()) continue;
    if (FrameTree::inside(*node, p.x - 4, p.y - 4) == 1 || FrameTree::inside(*node, p.x + 4, p.y + 4) == 1)
      return node;
  }
  return nullptr;
}

// Ends the drag at the clamped point, not where the pointer really is. The mode is cleared before
// hover_borders runs, which then also settles the capture: it is kept if the point is over a
// border and released otherwise.
void end_border_drag(HWND control, FramePoint p) {
  p = clamped(p);
  state.mode = Drag::kNone;
  state.band = {};
  FrameTree& tree = frameTree();
  if (!tree.dropBorder(state.start, p)) {
    FrameNode* frameset = frameset_near(p);
    // A refused drop selects a frameset near the point, or else what was selected before the drag,
    // which may be nothing.
    tree.selectNode(frameset ? frameset : state.before);
  }
  show_selection();
  repaint_control();
  hover_borders(control, p);
}

// ---- a frame drag ----

HCURSOR frame_cursor() {
  // The choice follows the same tests as end_frame_drag, so that the cursor tells what a release
  // would do: swap with both keys, copy with Ctrl, move otherwise, Shift alone included.
  if (!state.hover) return load_named_cursor(0, "1000");
  if (state.modifiers == (kShift | kCtrl)) return load_named_cursor(0, "1005");
  if (state.modifiers & kCtrl) return load_named_cursor(0, "1004");
  return load_named_cursor(0, "1003");
}

void follow_frame(HWND control, FramePoint p) {
  FrameTree& tree = frameTree();
  FrameNode* target = tree.frameAt(p.x, p.y);
  const bool onBorder = !tree.borderAt(p.x, p.y).empty();
  // A frameset, the dragged frame itself and a point on a border are no targets; a release there
  // changes nothing.
  if (!target || !target->isFrame() || target == state.dragged || onBorder) target = nullptr;
  if (target != state.hover) {
    state.hover = target;
    redraw(control);
  }
  use_cursor(frame_cursor());
}

void end_frame_drag(HWND control, FramePoint p) {
  // Looks the target up once more at the point of release, which may differ from the last move.
  follow_frame(control, p);
  FrameNode* target = state.hover;
  state.mode = Drag::kNone;
  state.hover = nullptr;
  if (get_capture() == control) release_capture();
  use_cursor(arrow());
  if (target) {
    FrameTree& tree = frameTree();
    // Both keys are tested first: 3 & kCtrl is also non-zero, so the copy branch would otherwise
    // take the swap.
    if (state.modifiers == (kShift | kCtrl))
      tree.swapFrameProperties(state.dragged, target);
    else if (state.modifiers & kCtrl)
      tree.copyFrameProperties(state.dragged, target);
    else
      tree.moveFrameProperties(state.dragged, target);
    // Selected after the change, so that the fields are loaded with the target's new properties.
    select(target);
  }
  state.dragged = nullptr;
  repaint_control();
}

int modifiers_of(WPARAM keys) { return ((keys & MK_SHIFT) ? kShift : 0) | ((keys & MK_CONTROL) ? kCtrl : 0); }

// ---- buttons and keys ----

void left_down(HWND control, FramePoint p, WPARAM keys) {
  set_focus(control);
  // Must come before the selection changes, because the fields are written to the frame selected
  // now. Setting the focus commits only when the control did not have it already.
  commit_fields();
  FrameTree& tree = frameTree();
  // Borders are tested before frames, so a press on a border strip starts resizing and not a frame
  // drag.
  if (!tree.borderAt(p.x, p.y).empty()) return start_border_drag(control, p);
  FrameNode* node = tree.frameAt(p.x, p.y);
  if (!node) return;
  select(node);
  redraw(control);
  // A frameset can be selected by a click but not dragged.
  if (!node->isFrame()) return;
  state.mode = Drag::kFrame;
  state.dragged = node;
  state.hover = nullptr;
  state.modifiers = modifiers_of(keys);
  state.start = p;
  set_capture(control);
}

void right_down(HWND control, FramePoint p) {
  // A drag under way keeps its mode and node pointers, so the menu waits until it is over.
  if (state.mode != Drag::kNone) return;
  FrameNode* node = frameTree().frameAt(p.x, p.y);
  if (!node || !node->isFrame()) return;
  commit_fields();
  select(node);
  redraw(control);
  HMENU menu = create_popup_menu();
  append_menu(menu, MF_STRING, kSplitRows, "Split Horizontal");
  append_menu(menu, MF_STRING, kSplitColumns, "Split Vertical");
  append_menu(menu, MF_STRING, kDelete, "Delete");
  POINT at{p.x, p.y};
  client_to_screen(control, &at);
  // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu is dismissed. The id is
  // then sent to the dialog, which runs it as if its button had been pressed.
  const int chosen = track_popup_menu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, control, nullptr);
  destroy_menu(menu);
  if (chosen > 0) send_message(dialog_state()->dialog, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
}

void key_down(HWND control, WPARAM key, LPARAM lparam) {
  // A negative key state means that the key is down.
  const bool ctrl = get_key_state(VK_CONTROL) < 0;
  // Pressing a modifier in mid-drag changes the action and cursor at once, without waiting for the
  // mouse to move.
  if (state.mode == Drag::kFrame && (key == VK_SHIFT || key == VK_CONTROL)) {
    state.modifiers = (get_key_state(VK_SHIFT) < 0 ? kShift : 0) | (ctrl ? kCtrl : 0);
    use_cursor(frame_cursor());
    return;
  }
  if (ctrl && (key == kF11 || key == VK_F12)) {
    commit_fields();
    if (FrameNode* next = frameTree().nextFrame(key == kF11)) select(next);
    redraw(control);
    return;
  }
  // Bit 30 is set when the key was already down, so holding Delete removes one frame and not a
  // series of them.
  const bool repeated = (lparam & (1 << 30)) != 0;
  if (key == VK_DELETE && !repeated && state.mode == Drag::kNone)
    send_message(dialog_state()->dialog, WM_COMMAND, kDelete, 0);
}

void key_up(WPARAM key) {
  if (state.mode != Drag::kFrame || (key != VK_SHIFT && key != VK_CONTROL)) return;
  state.modifiers = (get_key_state(VK_SHIFT) < 0 ? kShift : 0) | (get_key_state(VK_CONTROL) < 0 ? kCtrl : 0);
  use_cursor(frame_cursor());
}

// The first file dropped inside a frame becomes its source.
void drop_files(HWND control, HDROP drop) {
  POINT at{};
  std::string name;
  // The point and the name are read before drag_finish, which releases the handle.
  drag_query_point(drop, &at);
  const bool named = drag_query_file(drop, 0, &name) > 0;
  drag_finish(drop);
  FrameNode* node = frameTree().frameAt(at.x, at.y);
  if (!named || !node || !node->isFrame()) return;
  commit_fields();
  // The commit above saves the old frame's fields before this selection replaces them. The one
  // below stores the dropped file, put in the Source field, in the frame now selected.
  select(node);
  set_dlg_item_text(dialog_state()->dialog, kSource, url_relative_to_document(name, std::nullopt).c_str());
  commit_fields();
  redraw(control);
}

void focus_changed(HWND control, bool gained) {
  // The dialog draws the focus outline, not this control, so the area to repaint is converted to
  // the dialog's coordinates. The outline reaches 4 pixels out; 5 covers it.
  if (DialogState* s = dialog_state()) {
    s->controlFocused = gained;
    RECT r{};
    get_window_rect(control, &r);
    POINT corners[2] = {{r.left - 5, r.top - 5}, {r.right + 5, r.bottom + 5}};
    screen_to_client(s->dialog, &corners[0]);
    screen_to_client(s->dialog, &corners[1]);
    RECT around{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    invalidate_rect(s->dialog, &around, false);
  }
  // Focus arriving here means the user has left a field, so its text is taken into the model.
  if (gained) commit_fields();
}

}  // namespace

// Forgets any drag, band and node pointer. Called before and after each run of the dialog and
// before undo or redo.
void reset_control_state() {
  state = ControlState{};
  state.cursor = load_cursor(0, IDC_ARROW);
}

}  // namespace frame_editor

using namespace frame_editor;

win::LRESULT FrameControlProc(win::HWND control, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  // Without an open dialog there is no state to work on, so such messages get default handling.
  if (!dialog_state()) return win::def_window_proc(control, message, wparam, lparam);
  switch (message) {
    case win::WM_PAINT:
      paint(control);
      return 0;
    case win::WM_ERASEBKGND:
      // Claims the background as erased; paint fills it, and erasing first would flicker.
      return 1;
    case win::WM_GETDLGCODE:
      return win::DLGC_WANTARROWS | win::DLGC_WANTCHARS;
    case win::WM_SETCURSOR:
      // Outside the client area the default procedure chooses the cursor.
      if (win::loword(static_cast<uintptr_t>(lparam)) != win::HTCLIENT) break;
      win::set_cursor(state.cursor);
      return TRUE;
    case win::WM_MOUSEMOVE:
      if (state.mode == Drag::kBorder) follow_border(control, point_of(lparam));
      else if (state.mode == Drag::kFrame) follow_frame(control, point_of(lparam));
      else hover_borders(control, point_of(lparam));
      return 0;
    case win::WM_LBUTTONDOWN:
      left_down(control, point_of(lparam), wparam);
      return 0;
    case win::WM_LBUTTONUP:
      // A release with no drag under way does nothing.
      if (state.mode == Drag::kBorder) end_border_drag(control, point_of(lparam));
      else if (state.mode == Drag::kFrame) end_frame_drag(control, point_of(lparam));
      return 0;
    case win::WM_RBUTTONDOWN:
      right_down(control, point_of(lparam));
      return 0;
    case win::WM_KEYDOWN:
      key_down(control, wparam, lparam);
      return 0;
    case win::WM_KEYUP:
      key_up(wparam);
      return 0;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      focus_changed(control, message == win::WM_SETFOCUS);
      return 0;
    case win::WM_DROPFILES:
      drop_files(control, win::HDROP(static_cast<uint32_t>(wparam)));
      return 0;
    default:
      break;
  }
  return win::def_window_proc(control, message, wparam, lparam);
}
