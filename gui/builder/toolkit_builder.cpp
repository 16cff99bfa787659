/*
 * Implements the builder's windows on the toolkit's controls: an attribute inspector, numbered
 * panels, an about box and the link dialogs. An inspector fill runs beginFill, perhaps
 * setAncestors, the add calls, then endFill, which sizes the window and places the rows. Edits
 * travel from the window procedures to commitRow and on to the attribute call-back. Panels come
 * from registered factories, are owned here by number, and report Apply and Close through the
 * panel call-backs. Call-backs may re-enter this code and refill the inspector, which is why
 * fills_ counts the fills and rows are looked up again by index.
 */
#include "gui/builder/toolkit_builder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gui/toolkit/control_text.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/item_factory.h"
#include "gui/builder/link_dialogs.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/toolkit_font.h"
#include "gui/toolkit/toolkit_window_class.h"
#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/static_control.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

// A group's values are name tokens, which the rules keep folded: a value
// written in another case is still that value.
bool same_name_token(const std::string& value, const char* token) {
  size_t n = std::strlen(token);
  if (value.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    auto a = static_cast<unsigned char>(value[i]);
    auto b = static_cast<unsigned char>(token[i]);
    // Case is folded for ASCII pairs alone: "LEFT" matches "left", while bytes from 128 up must be
    // identical. The unsigned char copies keep the arguments of tolower in its valid range.
    if (a != b && !(a < 128 && b < 128 && std::tolower(a) == std::tolower(b))) return false;
  }
  return true;
}

constexpr int kMargin = 4;
constexpr int kRowHeight = 24;
constexpr int kNameWidth = 110;
constexpr int kValueWidth = 170;
constexpr int kButtonWidth = 24;
// The margins stand left of the name, between the parts and at the right edge: 4 + 110 + 170 + 24
// + 12 = 320. fitInspector adds the scroll bar's room on top of this.
constexpr int kInspectorWidth = kMargin + kNameWidth + kValueWidth + kButtonWidth + 3 * kMargin;
constexpr int kHelpHeight = 40;
constexpr int kDropHeight = 160;
constexpr int kPanelButtonHeight = 24;
constexpr int kPanelButtonWidth = 70;
constexpr int kScrollBarWidth = 16;
constexpr win::DWORD kInspectorStyle = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;
// Room the desktop's own frame around the inspector takes beyond the
// frame the layer knows of (a window manager's title bar is taller).
constexpr int kDesktopFrameSlack = 32;
constexpr int kWheelRows = 3;
constexpr int kWheelDelta = 120;

// Where row i of those shown stands.
int row_top(size_t shownIndex) { return kMargin + (static_cast<int>(shownIndex) + 1) * kRowHeight + kMargin; }

constexpr const char* kInspectorClass = "NVInspector";
constexpr const char* kPanelClass = "NVPanel";

win::LRESULT InspectorProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_CREATE) {
    const auto* create = reinterpret_cast<const win::CREATESTRUCT*>(lparam);
    win::set_window_long(window, 0, reinterpret_cast<intptr_t>(create->lpCreateParams));
  }
  auto* builder = reinterpret_cast<ToolkitBuilder*>(win::get_window_long(window, 0));
  // inspector_ is assigned after create_window returns, so messages sent during creation fail this
  // comparison and take the default path, before the child controls exist.
  if (builder && builder->inspector() == window) return builder->handleInspector(message, wparam, lparam);
  return win::def_window_proc(window, message, wparam, lparam);
}

// The edit fields of the inspector commit their value on Enter (leaving
// one commits it through EN_KILLFOCUS).
win::WNDPROC edit_proc = nullptr;

win::LRESULT RowEditProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_KEYDOWN && wparam == static_cast<win::WPARAM>(win::VK_RETURN)) {
    // The edit is a child of the inspector, whose window slot holds the builder. The control id
    // minus kFirstValueId is the row index, so the third row's edit carries kFirstValueId + 2.
    auto* builder = reinterpret_cast<ToolkitBuilder*>(win::get_window_long(win::get_parent(window), 0));
    const int id = win::get_dlg_ctrl_id(window);
    if (builder) builder->commitRow(static_cast<size_t>(id - ToolkitBuilder::kFirstValueId));
    return 0;
  }
  // The character that follows the key press is swallowed too, so the edit control never handles
  // Enter itself.
  if (message == win::WM_CHAR && wparam == static_cast<win::WPARAM>(win::VK_RETURN)) return 0;
  // Enter is the field's own (it commits), not the inspector's dialog key.
  if (message == win::WM_GETDLGCODE && wparam == static_cast<win::WPARAM>(win::VK_RETURN))
    return win::call_window_proc(edit_proc, window, message, wparam, lparam) | win::DLGC_WANTALLKEYS;
  return win::call_window_proc(edit_proc, window, message, wparam, lparam);
}

void register_classes() {
  register_toolkit_window_class(kInspectorClass, InspectorProc);
}

// The room the inspector keeps to, on the screen: the main window's page
// area, below its menus and toolbars; false when there is none to keep to.
bool inspector_room(win::RECT* room) {
  win::HWND client = mdi_client();
  if (!client || !win::is_window_visible(client) || !win::get_window_rect(client, room)) return false;
  // A page area squeezed to nothing counts as no room, which sends fitInspector to its screen
  // limits instead.
  return room->right > room->left && room->bottom > room->top;
}

}  // namespace

win::HWND make_toolkit_control(const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h,
                               win::HWND parent, int id) {
  // For a child window the menu argument carries the control id, which is what get_dlg_ctrl_id and
  // the WM_COMMAND handling read back. A null result is handed on to the caller.
  win::HWND control = win::create_window(0, cls, text, win::WS_CHILD | win::WS_VISIBLE | style, x, y, w, h, parent,
                                         win::HMENU(static_cast<uint32_t>(id)), win::kInstance, nullptr);
  if (control) win::send_message(control, win::WM_SETFONT, static_cast<win::WPARAM>(toolkit_font().value), 0);
  return control;
}

ToolkitBuilder::~ToolkitBuilder() {
  // Both kinds of window go while the members are still alive: destroying the inspector sends
  // WM_DESTROY into handleInspector, which writes rows_, fills_ and inspector_.
  panels_.clear();
  if (win::is_window(inspector_)) win::destroy_window(inspector_);
}

// ---- the inspector ----

win::HWND ToolkitBuilder::createInspector(win::HWND main, AncestorChosenCallback ancestorChosen,
                                          AttributeChangedCallback attributeChanged) {
  register_classes();
  ancestorChosen_ = ancestorChosen;
  attributeChanged_ = attributeChanged;
  if (win::is_window(inspector_)) {
    // The rows are forgotten before the old window is destroyed. A field that loses the focus on
    // the way down then sends its notification for an index past the end, and nothing is committed
    // to the new call-backs. Raising fills_ tells a commitRow still on the stack that its row is
    // gone.
    ++fills_;
    rows_.clear();
    win::destroy_window(inspector_);
  }
  // The height of 120 is provisional, as endFill below computes the real size. Passing this as the
  // creation parameter lets InspectorProc store the builder in the window.
  inspector_ = win::create_window(win::WS_EX_TOOLWINDOW, kInspectorClass, "Element Attributes", kInspectorStyle,
                                  win::CW_USEDEFAULT, win::CW_USEDEFAULT, kInspectorWidth, 120, main, win::HMENU(),
                                  win::kInstance, this);
  if (!inspector_) return inspector_;
  ancestors_ = make_toolkit_control("COMBOBOX", "", win::CBS_DROPDOWNLIST | win::WS_TABSTOP, kMargin, kMargin,
                                    kInspectorWidth - 2 * kMargin, kDropHeight, inspector_, kAncestorId);
  helpLabel_ = make_toolkit_control("STATIC", "", win::SS_LEFT, kMargin, kMargin + kRowHeight + kMargin,
                                    kInspectorWidth - 2 * kMargin, kHelpHeight, inspector_, kHelpId);
  // Escape and the Close button hide it, with a window manager's title
  // bar or without one; Tab moves through its fields.
  closeButton_ = make_toolkit_control("BUTTON", "Close", win::BS_PUSHBUTTON | win::WS_TABSTOP, 0, 0, kPanelButtonWidth,
                                      kPanelButtonHeight, inspector_, win::IDCANCEL);
  scrollBar_ = win::create_window(0, "SCROLLBAR", "", win::WS_CHILD | win::SBS_VERT, 0, 0, kScrollBarWidth,
                                  kRowHeight, inspector_, win::HMENU(static_cast<uint32_t>(kScrollBarId)),
                                  win::kInstance, nullptr);
  // A new window gets its first placement at the page area's top right again, instead of
  // inheriting the old one's state.
  placed_ = false;
  // Paired with the call that turns the keys off in the WM_DESTROY branch of handleInspector.
  win::use_dialog_keys(inspector_, true);
  endFill();
  return inspector_;
}

void ToolkitBuilder::showInspector() {
  if (!inspector_) return;
  win::show_window(inspector_, win::SW_SHOW);
  // Shown again after the page area moved (the main window resized).
  fitInspector();
}

void ToolkitBuilder::destroyRows() {
  // Marks the old rows as stale, so a commitRow that is waiting for its call-back doesn't write
  // its old value into a row of the next fill.
  ++fills_;
  firstShown_ = 0;
  for (Row& row : rows_) {
    win::destroy_window(row.label);
    win::destroy_window(row.control);
    if (row.button) win::destroy_window(row.button);
  }
  rows_.clear();
}

void ToolkitBuilder::beginFill() {
  if (!inspector_) return;
  destroyRows();
  firstShown_ = 0;
  // The ancestor list stays unless the fill sets it: showing an ancestor
  // keeps the list it was chosen from.
  win::set_window_text(helpLabel_, "");
}

void ToolkitBuilder::setAncestors(const char* const* names, int count) {
  if (!inspector_) return;
  win::send_message(ancestors_, win::CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i)
    if (names[i]) win::send_message(ancestors_, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(names[i]));
  // The first name is shown as the current one; the index of a later choice is what the ancestor
  // call-back receives as its level.
  if (count > 0) win::send_message(ancestors_, win::CB_SETCURSEL, 0, 0);
}

void ToolkitBuilder::addRow(RowKind kind, const char* name, const char* value, bool required, const char* help,
                            ValueChooser chooser, const char* const* values, int count) {
  if (!inspector_) return;
  // The row's position doubles as the offset of its control ids in three ranges: values, choosers
  // and names. handleInspector sorts commands by these ranges, so they must stay disjoint, in that
  // order, and wider than the number of rows.
  const size_t index = rows_.size();
  const int id = static_cast<int>(index);
  // A provisional place as if nothing were scrolled; endFill moves the row or hides it.
  const int y = row_top(index);
  Row row{kind, name ? name : "", value ? value : "", help ? help : "", chooser, {}, {}, {}};
  // The star marks a required attribute on the label alone. row.name stays plain because commitRow
  // passes it to the call-back as the attribute's name.
  std::string label = row.name + (required ? " *" : "");
  row.label = make_toolkit_control("STATIC", label.c_str(), win::SS_LEFT, kMargin, y + 3, kNameWidth, kRowHeight - 4,
                                   inspector_, kFirstNameId + id);
  const int x = kMargin + kNameWidth + kMargin;
  if (kind == RowKind::fixedSet) {
    row.control = make_toolkit_control("COMBOBOX", "", win::CBS_DROPDOWNLIST | win::WS_TABSTOP, x, y, kValueWidth,
                                       kDropHeight, inspector_, kFirstValueId + id);
    // Stays -1 when the value is not in the set. The list then has no selection, and commitRow
    // leaves the row's value alone until the user picks one.
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
      if (!values[i]) continue;
      win::send_message(row.control, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(values[i]));
      if (chosen < 0 && same_name_token(row.value, values[i])) chosen = i;
    }
    if (chosen >= 0) win::send_message(row.control, win::CB_SETCURSEL, static_cast<win::WPARAM>(chosen), 0);
  } else {
    row.control = make_toolkit_control("EDIT", row.value.c_str(),
                                       win::ES_AUTOHSCROLL | win::WS_TABSTOP | win::WS_BORDER, x, y, kValueWidth,
                                       kRowHeight - 2, inspector_, kFirstValueId + id);
    // The edits share one window class and so one original procedure; remembering it from the
    // first edit is enough for RowEditProc to forward the messages of them all.
    win::WNDPROC old = win::set_window_proc(row.control, RowEditProc);
    if (!edit_proc) edit_proc = old;
    if (kind == RowKind::chosen)
      row.button = make_toolkit_control("BUTTON", "...", win::BS_PUSHBUTTON, x + kValueWidth + kMargin, y, kButtonWidth,
                                        kRowHeight - 2, inspector_, kFirstChooserId + id);
  }
  // Stored after its controls are made: a notification sent while they are being created carries
  // an index that is still past the end, and handleInspector drops it.
  rows_.push_back(row);
}

void ToolkitBuilder::addFreeRow(const char* name, const char* value, bool required, const char* help) {
  addRow(RowKind::free, name, value, required, help, nullptr, nullptr, 0);
}

void ToolkitBuilder::addChosenRow(const char* name, const char* value, bool required, const char* help,
                                  ValueChooser chooser) {
  addRow(RowKind::chosen, name, value, required, help, chooser, nullptr, 0);
}

void ToolkitBuilder::addFixedSetRow(const char* name, const char* value, bool required, const char* help,
                                    const char* const* values, int count) {
  // Without an array the count is forced to 0, so addRow's loop doesn't read through a null
  // pointer.
  addRow(RowKind::fixedSet, name, value, required, help, nullptr, values, values ? count : 0);
}

void ToolkitBuilder::endFill() {
  if (!inspector_) return;
  // A drop-down's window reaches down over its dropped list: the rows
  // below it stay in front.
  // The ones further up go further back.
  for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
    if (row->kind == RowKind::fixedSet)
      win::set_window_pos(row->control, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  // Sent to the bottom last, and so behind the row lists as well, since it stands above them all
  // and its dropped list reaches down over them.
  win::set_window_pos(ancestors_, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  fitInspector();
}

void ToolkitBuilder::fitInspector() {
  if (!inspector_) return;
  win::RECT frame{0, 0, 0, 0};
  // Growing an empty rectangle yields the frame's own thickness, which is taken off the room
  // because the rows must fit inside the client area.
  win::adjust_window_rect_ex(&frame, kInspectorStyle, false, win::WS_EX_TOOLWINDOW);
  // What the window needs besides its rows: 32 above the first row, 12 of margins, 40 for the
  // help, 24 for the button and 4 below, 112 in all. A room of 400 then fits (400 - 112) / 24 = 12
  // rows.
  const int fixedHeight = row_top(0) + 3 * kMargin + kHelpHeight + kPanelButtonHeight + kMargin;
  const int screenHeight = win::get_system_metrics(win::SM_CYSCREEN);
  // The room it keeps to: the main window's page area where there is one,
  // else the screen (where a window manager's frame may take more).
  win::RECT room{};
  const bool inPageArea = inspector_room(&room);
  const int roomHeight = inPageArea ? static_cast<int>(room.bottom - room.top) - (frame.bottom - frame.top)
                                    : screenHeight - (frame.bottom - frame.top) - kDesktopFrameSlack;
  // At least one row fits by decree, even in a room smaller than the fixed parts, where the
  // quotient would be zero or negative and the cast to size_t would turn a negative one into a
  // huge count.
  const int fitting = std::max(1, (roomHeight - fixedHeight) / kRowHeight);
  shownRows_ = std::min(rows_.size(), static_cast<size_t>(fitting));
  const bool scrolling = shownRows_ < rows_.size();
  const int width = kInspectorWidth + (scrolling ? kScrollBarWidth + kMargin : 0);
  const int rowsBottom = row_top(shownRows_);
  win::move_window(helpLabel_, kMargin, rowsBottom + kMargin, width - 2 * kMargin, kHelpHeight, true);
  const int buttonTop = rowsBottom + 2 * kMargin + kHelpHeight;
  win::move_window(closeButton_, width - kPanelButtonWidth - kMargin, buttonTop, kPanelButtonWidth,
                   kPanelButtonHeight, true);
  // The bar stands just past the normal width, in the strip that is added while scrolling: 320
  // grows to 340. It spans the shown rows exactly.
  win::move_window(scrollBar_, kInspectorWidth, row_top(0), kScrollBarWidth, rowsBottom - row_top(0), true);
  win::show_window(scrollBar_, scrolling ? win::SW_SHOWNA : win::SW_HIDE);
  // Needs the new shownRows_: it brings the first row back into range when more rows fit than
  // before, and shows or hides the rows to match.
  scrollRowsTo(std::min(firstShown_, rows_.size()));
  win::RECT client{0, 0, width, buttonTop + kPanelButtonHeight + kMargin};
  win::adjust_window_rect_ex(&client, kInspectorStyle, false, win::WS_EX_TOOLWINDOW);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  win::RECT now{};
  win::get_window_rect(inspector_, &now);
  int x = now.left;
  int y = now.top;
  if (inPageArea) {
    // Over neither the menus nor past the page area's end; first shown at
    // its top right, out of the way of the text.
    if (!placed_) x = room.right - w;
    placed_ = true;
    // The left edge is applied last and wins when the window is wider than the room. With a room
    // from 100 to 400 and a width of 346, the right edge asks for 54 and the result is 100. The
    // top is treated the same way below.
    x = std::max(static_cast<int>(room.left), std::min(x, static_cast<int>(room.right) - w));
    y = std::max(static_cast<int>(room.top), std::min(y, static_cast<int>(room.bottom) - h));
  } else {
    // Kept on the screen: a window that would pass its bottom moves up.
    y = std::max(0, std::min(y, screenHeight - h - kDesktopFrameSlack));
  }
  // Neither raised nor activated, so refitting after a fill doesn't take the focus from the
  // document.
  win::set_window_pos(inspector_, win::HWND(), x, y, w, h, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void ToolkitBuilder::scrollRowsTo(size_t first) {
  // The last useful start leaves a full window of rows: with 20 rows and 12 shown it is 8, and a
  // request for 15 ends there. When everything fits it is 0. Callers may therefore pass values
  // past the end.
  const size_t last = rows_.size() > shownRows_ ? rows_.size() - shownRows_ : 0;
  firstShown_ = std::min(first, last);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    const bool shown = i >= firstShown_ && i < firstShown_ + shownRows_;
    if (shown) {
      // Placed by its position among the shown rows: with firstShown_ at 3, row 3 stands at
      // row_top(0), which is 32, and row 4 at 56. Hidden rows keep their old place until they are
      // shown again.
      const int y = row_top(i - firstShown_);
      const int x = kMargin + kNameWidth + kMargin;
      win::set_window_pos(row.label, win::HWND(), kMargin, y + 3, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
      win::set_window_pos(row.control, win::HWND(), x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
      if (row.button)
        win::set_window_pos(row.button, win::HWND(), x + kValueWidth + kMargin, y, 0, 0,
                            win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    for (win::HWND part : {row.label, row.control, row.button})
      if (part) {
        win::show_window(part, shown ? win::SW_SHOWNA : win::SW_HIDE);
        // A moved control shows its new text, not the picture it had.
        if (shown) win::invalidate_rect(part, nullptr, true);
      }
  }
  win::invalidate_rect(inspector_, nullptr, true);
  win::update_window(inspector_);
  if (!scrollBar_) return;
  win::SCROLLINFO info;
  info.fMask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS;
  info.nMin = 0;
  // The range is counted in rows, and the page size is part of it: 20 rows give a maximum of 19,
  // and with a page of 12 the thumb stops at 19 - 12 + 1 = 8, the same last start as computed
  // above.
  info.nMax = rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
  info.nPage = static_cast<win::UINT>(shownRows_);
  info.nPos = static_cast<int>(firstShown_);
  win::set_scroll_info(scrollBar_, win::SB_CTL, &info, true);
}

void ToolkitBuilder::scrollRowIntoView(size_t row) {
  // Scrolls as little as possible. A row above the window becomes the first one shown; a row below
  // it becomes the last: with 12 shown from row 0, row 14 asks for a start of 14 + 1 - 12 = 3.
  if (row < firstShown_) scrollRowsTo(row);
  else if (shownRows_ > 0 && row >= firstShown_ + shownRows_) scrollRowsTo(row + 1 - shownRows_);
}

void ToolkitBuilder::scrollBy(win::WORD code, int thumb) {
  const size_t page = std::max<size_t>(shownRows_, 1);
  size_t first = firstShown_;
  switch (code) {
    // The start is unsigned, so moving up is checked against zero before subtracting. Moving down
    // may overshoot, because scrollRowsTo pulls it back.
    case win::SB_LINEUP: first = first > 0 ? first - 1 : 0; break;
    case win::SB_LINEDOWN: ++first; break;
    case win::SB_PAGEUP: first = first > page ? first - page : 0; break;
    case win::SB_PAGEDOWN: first += page; break;
    case win::SB_THUMBTRACK:
    case win::SB_THUMBPOSITION: first = static_cast<size_t>(std::max(thumb, 0)); break;
    case win::SB_TOP: first = 0; break;
    case win::SB_BOTTOM: first = rows_.size(); break;
    // Other codes, such as the end of a scroll, carry no position and change nothing.
    default: return;
  }
  if (first != firstShown_) scrollRowsTo(first);
}

win::HWND ToolkitBuilder::valueControl(size_t row) const { return row < rows_.size() ? rows_[row].control : win::HWND(); }

win::HWND ToolkitBuilder::chooserButton(size_t row) const {
  return row < rows_.size() ? rows_[row].button : win::HWND();
}

void ToolkitBuilder::commitRow(size_t index) {
  if (index >= rows_.size()) return;
  Row& row = rows_[index];
  std::string text;
  if (row.kind == RowKind::fixedSet) {
    const auto sel = win::send_message(row.control, win::CB_GETCURSEL, 0, 0);
    // No selection means the user has chosen nothing, which is different from choosing an empty
    // value.
    if (sel < 0) return;
    text = combo_entry_text(row.control, static_cast<int>(sel));
  } else {
    text = control_text(row.control);
  }
  // Makes repeated commits harmless: after Enter has committed a value, leaving the field finds it
  // unchanged and reports nothing.
  if (text == row.value) return;
  // Taken as the row's value before the call, so that the focus moving
  // away while the call-back runs (its failure report, say) offers it no
  // second time.
  const std::string before = std::move(row.value);
  row.value = text;
  // Copies: the call-back may refill the inspector.
  const std::string name = row.name;
  // The reference row may dangle once the call-back has refilled the inspector. The fill number is
  // kept to detect that, and the row is indexed afresh afterwards instead of used through the
  // reference.
  const unsigned fill = fills_;
  AttributeChangedCallback changed = attributeChanged_;
  // Ends here when there is no call-back or when it succeeded. On failure, a field changed from
  // "10" to "20" gets "10" back as its known value while the control still shows "20"; the two
  // differ, so the next commit offers "20" again.
  if (!changed || builder_call_guarded([&] { changed(name.c_str(), text.c_str()); })) return;
  // The value was refused: the next Enter or leaving the field offers it
  // again (unless the inspector has been refilled meanwhile).
  if (fill == fills_ && index < rows_.size()) rows_[index].value = before;
}

void ToolkitBuilder::chooseValue(size_t index) {
  if (index >= rows_.size() || !rows_[index].chooser) return;
  ValueChooser chooser = rows_[index].chooser;
  // The chooser starts from the text in the control, which may not have been committed yet.
  const std::string value = control_text(rows_[index].control);
  const char* chosen = nullptr;
  builder_call_guarded([&] { chosen = chooser(value.c_str(), inspector_); });
  // Null means that no value was chosen or that the guarded call failed. The index is checked
  // again because the rows may have changed while the chooser ran.
  if (!chosen || index >= rows_.size()) return;
  // Copied at once, so the answer no longer depends on the chooser's buffer when the calls below
  // run further code.
  const std::string answer = chosen;
  win::set_window_text(rows_[index].control, answer.c_str());
  // Reads the value back from the control, so the text must be set first. Choosing the value
  // already held causes no call-back.
  commitRow(index);
}

void ToolkitBuilder::showHelp(size_t index) {
  if (index < rows_.size()) win::set_window_text(helpLabel_, rows_[index].help.c_str());
}

win::LRESULT ToolkitBuilder::handleInspector(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  const bool closing = message == win::WM_CLOSE || (message == win::WM_COMMAND && win::loword(wparam) == win::IDCANCEL);
  if (closing) {
    // Closing hides the window and keeps its rows, so showInspector can bring it back without a
    // new fill.
    win::show_window(inspector_, win::SW_HIDE);
    return 0;
  }
  if (message == win::WM_DESTROY) {
    win::use_dialog_keys(inspector_, false);
    ++fills_;
    rows_.clear();
    // Also reached when the window is destroyed from outside, for example with its owner. Clearing
    // the handle turns later fill and show calls into no-ops until createInspector is called
    // again.
    inspector_ = win::HWND();
    return 0;
  }
  if (message == win::WM_VSCROLL) {
    // The high word is the thumb position, used by the two thumb codes alone.
    scrollBy(win::loword(wparam), static_cast<int16_t>(win::hiword(wparam)));
    return 0;
  }
  if (message == win::WM_MOUSEWHEEL) {
    // The high word is signed: -240 gives -2 clicks and so six single-row steps down. Less than a
    // full step of 120 rounds to zero and does nothing.
    const int clicks = static_cast<int16_t>(win::hiword(wparam)) / kWheelDelta;
    for (int i = 0; i < kWheelRows * std::abs(clicks); ++i) scrollBy(clicks > 0 ? win::SB_LINEUP : win::SB_LINEDOWN, 0);
    return 0;
  }
  if (message != win::WM_COMMAND) return win::def_window_proc(inspector_, message, wparam, lparam);
  const int id = win::loword(wparam);
  const int code = win::hiword(wparam);
  if (id == kAncestorId) {
    if (code == win::CBN_SELCHANGE) {
      const int level = static_cast<int>(win::send_message(ancestors_, win::CB_GETCURSEL, 0, 0));
      if (level >= 0 && ancestorChosen_) {
        // Called through a local copy, since the call-back may lead back into createInspector,
        // which replaces the member.
        AncestorChosenCallback chosen = ancestorChosen_;
        builder_call_guarded([&] { chosen(level); });
      }
    }
    return 0;
  }
  if (id >= kFirstChooserId && id < kFirstNameId) {
    if (code == win::BN_CLICKED) chooseValue(static_cast<size_t>(id - kFirstChooserId));
    return 0;
  }
  if (id >= kFirstValueId && id < kFirstChooserId) {
    const auto index = static_cast<size_t>(id - kFirstValueId);
    if (index >= rows_.size()) return 0;
    // Lists and edits number their notifications separately, so the row's kind decides which code
    // to compare with. A list commits as soon as its selection changes, an edit when it loses the
    // focus.
    const bool combo = rows_[index].kind == RowKind::fixedSet;
    if (combo ? code == win::CBN_SETFOCUS : code == win::EN_SETFOCUS) {
      scrollRowIntoView(index);
      showHelp(index);
    }
    if (combo ? code == win::CBN_SELCHANGE : code == win::EN_KILLFOCUS) commitRow(index);
  }
  return 0;
}

// ---- panels ----

void ToolkitBuilder::setPanelFactory(int panel, PanelFactory factory) {
  // An empty factory unregisters the number. A panel already made from the old factory stays until
  // createPanel is called for that number again.
  if (factory)
    factories_[panel] = std::move(factory);
  else
    factories_.erase(panel);
}

BuilderPanel* ToolkitBuilder::panel(int panel) const {
  auto it = panels_.find(panel);
  // Lends the panel out; ownership stays in the map, and null stands for a number without a panel.
  return it == panels_.end() ? nullptr : it->second.get();
}

win::HWND ToolkitBuilder::createPanel(win::HWND main, int panel) {
  // The old panel and its window go first, even if no factory is found afterwards, so a window
  // handle from an earlier call for this number must not be used any more.
  panels_.erase(panel);
  auto it = factories_.find(panel);
  if (it == factories_.end()) return win::HWND();
  BuilderPanel* made = it->second(main, panel);
  if (!made) return win::HWND();
  panels_[panel].reset(made);
  // May be null even though the panel is stored, when its window could not be created.
  return made->window();
}

void ToolkitBuilder::showPanel(int panel) {
  BuilderPanel* p = this->panel(panel);
  if (!p) return;
  // Apply and Close, made before the panel's own fields, come after them
  // in the Tab order.
  for (int id : {win::IDOK, win::IDCANCEL})
    if (win::HWND button = win::get_dlg_item(p->window(), id))
      win::set_window_pos(button, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  win::show_window(p->window(), win::SW_SHOW);
  // The keys go to the panel's first field, its text selected, as in a
  // dialog that opens.
  if (win::HWND first = win::get_next_dlg_tab_item(p->window(), win::HWND(), false)) win::focus_dialog_control(first);
}

void ToolkitBuilder::hidePanel(int panel) {
  if (BuilderPanel* p = this->panel(panel)) win::show_window(p->window(), win::SW_HIDE);
}

void ToolkitBuilder::setPanelData(int panel, const void* data) {
  // The pointer, null included, goes to the panel unchanged and without a copy.
  if (BuilderPanel* p = this->panel(panel)) p->setData(data);
}

void ToolkitBuilder::panelApplied(int panel) {
  BuilderPanel* p = this->panel(panel);
  PanelAppliedCallback applied = panelAppliedCallback();
  if (!p || !applied) return;
  // Asks the panel to gather its fields now; the result belongs to the panel, and the call-back
  // borrows it for the length of the call.
  void* data = p->data();
  builder_call_guarded([&] { applied(panel, data); });
}

void ToolkitBuilder::panelClosed(int panel) {
  BuilderPanel* p = this->panel(panel);
  if (!p) return;
  // Hidden before the call-back, so the panel disappears even when none is set or when it fails.
  // The panel object is kept and can be shown again.
  win::show_window(p->window(), win::SW_HIDE);
  if (PanelClosedCallback closed = panelClosedCallback()) builder_call_guarded([&] { closed(panel); });
}

void builder_panel_applied(int panel) { toolkit_builder().panelApplied(panel); }

void builder_panel_closed(int panel) { toolkit_builder().panelClosed(panel); }

// ---- the standard panel window ----

namespace {

win::LRESULT PanelProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_CREATE) {
    const auto* create = reinterpret_cast<const win::CREATESTRUCT*>(lparam);
    win::set_window_long(window, 0, reinterpret_cast<intptr_t>(create->lpCreateParams));
  }
  auto* panel = reinterpret_cast<StandardPanel*>(win::get_window_long(window, 0));
  // Clicks are passed on by panel number rather than by pointer, so the builder looks the panel up
  // itself and ignores a number it no longer holds.
  if (panel && message == win::WM_COMMAND && win::hiword(wparam) == win::BN_CLICKED) {
    if (win::loword(wparam) == win::IDOK) builder_panel_applied(panel->panelNumber());
    if (win::loword(wparam) == win::IDCANCEL) builder_panel_closed(panel->panelNumber());
    // The remaining buttons belong to the derived panel; the guard keeps a failure there from
    // passing through the window procedure.
    if (win::loword(wparam) != win::IDOK && win::loword(wparam) != win::IDCANCEL)
      builder_call_guarded([&] { panel->buttonClicked(win::loword(wparam)); });
    return 0;
  }
  // The title bar's close takes the same path as the Close button, and returning here keeps the
  // default handling from destroying the window.
  if (panel && message == win::WM_CLOSE) {
    builder_panel_closed(panel->panelNumber());
    return 0;
  }
  // The window goes with its owner (the main window): the panel, which may
  // outlive every window, must not reach for it again.
  if (message == win::WM_NCDESTROY) {
    win::use_dialog_keys(window, false);
    if (panel) panel->forgetWindow();
  }
  return win::def_window_proc(window, message, wparam, lparam);
}

void register_panel_class() {
  register_toolkit_window_class(kPanelClass, PanelProc);
}

}  // namespace

StandardPanel::StandardPanel(win::HWND main, int panel, const char* title, int width, int height) : panel_(panel) {
  register_panel_class();
  // The given height covers the panel's own fields, and the button strip is added below it: 200
  // becomes 232, with the buttons starting at 204.
  const int clientHeight = height + kPanelButtonHeight + 2 * kMargin;
  win::RECT r{0, 0, width, clientHeight};
  const win::DWORD style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;
  win::adjust_window_rect_ex(&r, style, false, win::WS_EX_TOOLWINDOW);
  window_ = win::create_window(win::WS_EX_TOOLWINDOW, kPanelClass, title, style, win::CW_USEDEFAULT,
                               win::CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, main, win::HMENU(),
                               win::kInstance, this);
  // Without a window no buttons are made and window() stays null, which createPanel hands on to
  // its caller.
  if (!window_) return;
  // Tab, Enter (Apply), Escape (Close) and the access keys as in a dialog.
  win::use_dialog_keys(window_, true);
  const int y = height + kMargin;
  // Both buttons are lined up from the right edge: in a panel 300 wide, Apply starts at 152 and
  // Close at 226. The ids IDOK and IDCANCEL are what PanelProc and showPanel look for.
  make_toolkit_control("BUTTON", "Apply", win::BS_DEFPUSHBUTTON | win::WS_TABSTOP,
                       width - 2 * (kPanelButtonWidth + kMargin), y, kPanelButtonWidth, kPanelButtonHeight, window_,
                       win::IDOK);
  make_toolkit_control("BUTTON", "Close", win::BS_PUSHBUTTON | win::WS_TABSTOP, width - kPanelButtonWidth - kMargin, y,
                       kPanelButtonWidth, kPanelButtonHeight, window_, win::IDCANCEL);
}

StandardPanel::~StandardPanel() {
  if (window_ && win::is_window(window_)) {
    // The derived part of the panel is already gone at this point. Emptying the slot first makes
    // PanelProc treat the messages of the destruction as those of a window without a panel, so no
    // virtual call reaches this object.
    win::set_window_long(window_, 0, 0);
    win::destroy_window(window_);
  }
}

// ---- the about box ----

namespace {

class AboutBox : public DialogBase {
 public:
  // Each label is placed in relation to the one before it, so they must be made in this order. A
  // null version or folder shows as empty text.
  AboutBox(win::HWND owner, const char* version, const char* folder)
      : DialogBase("About Quorvel PRO", owner, nullptr, nullptr, 1, true) {
    LabelItem* name = new_label(this, 10, "Quorvel PRO");
    const std::string versionText = std::string("Version ") + (version ? version : "");
    LabelItem* v = new_label(this, 11, versionText.c_str(), name);
    LabelItem* f = new_label(this, 12, folder ? folder : "", v);
    ButtonItem* ok = add_ok_button(nullptr, this, 0);
    DialogItem* buttons[] = {ok};
    layoutButtons(buttons, 1, f, nullptr, false);
    setDefaultButton(win::IDOK);
  }
};

}  // namespace

void ToolkitBuilder::showAbout(const char* version, const char* folder) {
  AboutBox box(main_window(), version, folder);
  box.show(true);
}

// ---- the link dialogs ----

int ToolkitBuilder::linkNameDialog(const std::vector<std::string>& anchorNames, std::string& name, int& index,
                                   bool unnamedAnchor) {
  try {
    LinkNameDialog dialog(main_window(), anchorNames, unnamedAnchor);
    dialog.show(true);
    // Name and index are written back whatever the answer, so a cancelled dialog replaces the
    // caller's values with an empty name and -1. linkTargetDialog leaves them alone in that case.
    name = dialog.name();
    index = dialog.index();
    return dialog.answer();
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes an answer code, so the caller sees no exception for it; other
    // exceptions pass through.
    return kLinkNameOutOfMemory;
  }
}

int ToolkitBuilder::linkTargetDialog(const std::vector<std::string>& documentTitles, int& documentIndex,
                                     std::string& name, const AnchorNamesAt& anchorNamesAt) {
  try {
    LinkTargetDialog dialog(main_window(), documentTitles, documentIndex, name, anchorNamesAt);
    dialog.show(true);
    // The arguments serve as both the initial choice and the result, and so are overwritten after
    // "Connect" alone.
    if (dialog.answer() == kLinkTargetChosen) {
      documentIndex = dialog.documentIndex();
      name = dialog.name();
    }
    return dialog.answer();
  } catch (const std::bad_alloc&) {
    return kLinkTargetOutOfMemory;
  }
}
