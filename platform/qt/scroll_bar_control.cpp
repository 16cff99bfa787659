/*
 * Runs a scroll bar window whose state lives in a BarState stored in window long 0, from
 * WM_NCCREATE to WM_NCDESTROY. Mouse, timer, key and menu input becomes scroll codes sent to the
 * parent by tell(); the bar does not change pos itself but waits for the parent to set it. State
 * changes go through show(), which copies them to the Qt bar used for drawing and hit testing. The
 * parent may destroy the bar while handling a code, so the window or its state is checked again
 * before further use. The free functions at the end wrap the SBM_ messages.
 */
#include "platform/qt/scroll_bar_control.h"

#include <strings.h>

#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/input.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

// A Qt scroll bar that tells which of its parts lies under a point.
class ShownBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;
  // The option carries the bar's current range, value and size, so the hit test follows whatever
  // show() last set.
  QStyle::SubControl part_at(QPoint at) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, this);
  }
  QRect part_rect(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
  }
  // The value whose thumb starts at `pixel` along the groove.
  int value_at(int pixel) const {
    QRect groove = part_rect(QStyle::SC_ScrollBarGroove), thumb = part_rect(QStyle::SC_ScrollBarSlider);
    bool vertical = orientation() == Qt::Vertical;
    int start = vertical ? groove.top() : groove.left();
    int span = (vertical ? groove.height() - thumb.height() : groove.width() - thumb.width());
    // The thumb's start can travel only the groove's length less its own. With a groove of 100
    // pixels from 16, a thumb of 20 and values 0 to 40, pixel 56 is 40 along a span of 80 and
    // gives 20. A span of 0 gives the minimum.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - start, std::max(span, 0));
  }
};

// The first wait is longer than the later ones, so a short click steps once and only a held button
// repeats.
constexpr uintptr_t kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 50;

// Per-window state. pos is the position the parent has set, and track is where the thumb stands
// during a drag; they are kept apart because the parent may refuse a move. held and dragging
// exclude each other, since a press starts either a repeat or a drag.
struct BarState {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  WORD held = SB_ENDSCROLL;  // the repeating code while a part is held
  bool dragging = false;
  int grab = 0;  // where in the thumb the pointer took it
  bool disabled_by_range = false;
  ShownBar* qt = nullptr;
  HMENU context;  // made on the first right click
  HFONT font;     // kept for WM_GETFONT: a bar shows no text
};

// The context menu's entries: their ids are the codes they send plus 1
// (a menu id of 0 is no choice).
struct ContextEntry {
  const char* vertical;
  const char* horizontal;
  WORD code;
};
constexpr ContextEntry kContextEntries[] = {
    {"Top", "Left Edge", SB_TOP},
    {"Bottom", "Right Edge", SB_BOTTOM},
};

BarState* state_of(HWND hwnd) { return reinterpret_cast<BarState*>(get_window_long(hwnd, 0)); }
bool vertical(HWND hwnd) { return (get_window_long(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The largest position, at which the last page just reaches max: 0 to 100 with a page of 10 gives
// 91, and a page of 0 or 1 gives 100. It is never below min, so clamping to [min, top_pos] is well
// defined.
int top_pos(const BarState& s) {
  int top = s.max - std::max(static_cast<int>(s.page) - 1, 0);
  return std::max(top, s.min);
}

// Qt sizes the thumb as the page step over the range plus the page step. With 0 to 100 and a page
// of 10 that is 10 / (91 + 10), the page's share of the 101 values. During a drag the thumb shows
// track, so a position set by the parent meanwhile does not pull it from the pointer. Signals are
// blocked because these are not user moves.
void show(BarState& s) {
  QSignalBlocker quiet(s.qt);
  s.qt->setRange(s.min, top_pos(s));
  s.qt->setPageStep(std::max(static_cast<int>(s.page), 1));
  s.qt->setValue(s.dragging ? s.track : s.pos);
}

// Only the low 16 bits of pos fit in the message: 65541 arrives as 5. A parent with a larger range
// can read the full value during SB_THUMBTRACK through SIF_TRACKPOS. The message is sent, not
// posted, so the bar may be gone on return.
void tell(HWND hwnd, WORD code, int pos = 0) {
  send_message(get_parent(hwnd), vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
               makelong(code, static_cast<WORD>(static_cast<int16_t>(pos))), static_cast<LPARAM>(hwnd.value));
}

// Sign extension matters here, as a captured pointer left of or above the bar has negative
// coordinates.
int along(HWND hwnd, LPARAM lparam) {
  return vertical(hwnd) ? static_cast<int16_t>(hiword(lparam)) : static_cast<int16_t>(loword(lparam));
}

}  // namespace

LRESULT scroll_bar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  BarState* s = state_of(hwnd);
  // Messages can arrive before the state exists and after it has been freed; those get the default
  // handling.
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new BarState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CREATE:
      s->qt = new ShownBar(vertical(hwnd) ? Qt::Vertical : Qt::Horizontal);
      show(*s);
      detail::host_control_widget(hwnd, s->qt);
      return 0;
    case WM_NCDESTROY:
      // The slot is cleared before the state is freed, so a message arriving during the rest of
      // the teardown finds no state instead of a dangling pointer.
      set_window_long(hwnd, 0, 0);
      if (s->context) destroy_menu(s->context);
      delete s;
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETFONT:
      s->font = HFONT(static_cast<uint32_t>(wparam));
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case WM_ENABLE:
      // The bar is usable only if both the window is enabled and its range leaves something to
      // scroll.
      s->qt->setEnabled(wparam != 0 && !s->disabled_by_range);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      QPoint at(static_cast<int16_t>(loword(lparam)), static_cast<int16_t>(hiword(lparam)));
      set_capture(hwnd);
      switch (s->qt->part_at(at)) {
        case QStyle::SC_ScrollBarSubLine: s->held = SB_LINEUP; break;
        case QStyle::SC_ScrollBarAddLine: s->held = SB_LINEDOWN; break;
        case QStyle::SC_ScrollBarSubPage: s->held = SB_PAGEUP; break;
        case QStyle::SC_ScrollBarAddPage: s->held = SB_PAGEDOWN; break;
        case QStyle::SC_ScrollBarSlider: {
          QRect thumb = s->qt->part_rect(QStyle::SC_ScrollBarSlider);
          // Remembering where the thumb was gripped keeps it from jumping to the pointer on the
          // first move. Nothing is sent yet: track starts at pos, and WM_MOUSEMOVE reports only a
          // change.
          s->grab = along(hwnd, lparam) - (vertical(hwnd) ? thumb.top() : thumb.left());
          s->dragging = true;
          s->track = s->pos;
          return 0;
        }
        default:
          return 0;
      }
      tell(hwnd, s->held);
      // The first step is sent at once and the timer brings the rest. The check is needed because
      // the parent may have destroyed the bar in answer to that step.
      if (is_window(hwnd)) set_timer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wparam != kRepeatTimer) return 0;
      // The button may have been released while the parent was still handling the first step,
      // before the timer was set; this tick then stops it.
      if (s->held == SB_ENDSCROLL) {
        kill_timer(hwnd, kRepeatTimer);
        return 0;
      }
      // Setting the same timer id again replaces the first, longer wait. It is done before tell(),
      // after which the window may no longer exist.
      set_timer(hwnd, kRepeatTimer, kRepeat, nullptr);
      tell(hwnd, s->held);
      return 0;
    case WM_MOUSEMOVE:
      if (s->dragging) {
        int value = std::clamp(s->qt->value_at(along(hwnd, lparam) - s->grab), s->min, top_pos(*s));
        if (value != s->track) {
          // The state is updated before the parent is told, so a parent that asks for SIF_TRACKPOS
          // while handling the message gets the new value.
          s->track = value;
          show(*s);
          tell(hwnd, SB_THUMBTRACK, value);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      bool was_dragging = s->dragging;
      bool was_held = s->held != SB_ENDSCROLL;
      if (!was_dragging && !was_held) return 0;
      // The flags are cleared before the capture is released, so a WM_CAPTURECHANGED caused by
      // release_capture() finds nothing in progress and returns without reporting the end twice.
      // Losing the capture in another way ends the action just like a release.
      s->dragging = false;
      s->held = SB_ENDSCROLL;
      kill_timer(hwnd, kRepeatTimer);
      if (message == WM_LBUTTONUP) release_capture();
      if (!(s = state_of(hwnd))) return 0;
      if (was_dragging) tell(hwnd, SB_THUMBPOSITION, s->track);
      if (!(s = state_of(hwnd))) return 0;
      // With dragging now false the thumb goes to pos. After a drag from 10 to 30 it stays at 30
      // only if the parent set that position on SB_THUMBPOSITION; otherwise it returns to 10.
      show(*s);
      tell(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_CONTEXTMENU: {
      if (HWND(static_cast<uint32_t>(wparam)) != hwnd || !is_window_enabled(hwnd)) return 0;
      if (!s->context) {
        s->context = create_popup_menu();
        for (const ContextEntry& e : kContextEntries)
          append_menu(s->context, MF_STRING, e.code + 1u, vertical(hwnd) ? e.vertical : e.horizontal);
      }
      POINT at{get_x_lparam(lparam), get_y_lparam(lparam)};
      // Coordinates of -1, -1 mark a menu opened from the keyboard, which is placed at the bar's
      // top left corner.
      if (at.x == -1 && at.y == -1) {
        at = POINT{0, 0};
        client_to_screen(hwnd, &at);
      }
      int id = track_popup_menu(s->context, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd,
                                nullptr);
      if (id <= 0 || !is_window(hwnd)) return 0;
      tell(hwnd, static_cast<WORD>(id - 1));
      if (is_window(hwnd)) tell(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_KEYDOWN: {
      bool ctrl = get_key_state(VK_CONTROL) < 0;
      // SB_ENDSCROLL stands for a key the bar does not handle, including Home and End without
      // Ctrl. Both arrow pairs work whatever the bar's direction.
      WORD code = wparam == VK_HOME && ctrl   ? SB_TOP
                  : wparam == VK_END && ctrl  ? SB_BOTTOM
                  : wparam == VK_UP || wparam == VK_LEFT ? SB_LINEUP
                  : wparam == VK_DOWN || wparam == VK_RIGHT ? SB_LINEDOWN
                  : wparam == VK_PRIOR ? SB_PAGEUP
                  : wparam == VK_NEXT  ? SB_PAGEDOWN
                                       : SB_ENDSCROLL;
      if (code == SB_ENDSCROLL) return def_window_proc(hwnd, message, wparam, lparam);
      tell(hwnd, code);
      if (is_window(hwnd)) tell(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lparam);
      if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMax, info->nMin);
      }
      if (info->fMask & SIF_PAGE) s->page = info->nPage;
      // The page is limited before the position, because top_pos() depends on it. For 0 to 100 the
      // page is at most 101, which leaves 0 as the only position.
      s->page = std::min(s->page, static_cast<UINT>(s->max - s->min + 1));
      if (info->fMask & SIF_POS) s->pos = info->nPos;
      s->pos = std::clamp(s->pos, s->min, top_pos(*s));
      bool empty = s->max - s->min + 1 <= static_cast<int>(s->page) || s->max == s->min;
      // Only a call with SIF_DISABLENOSCROLL can disable the bar for want of range. A later range
      // or page without that flag lifts this, while a position alone leaves it unchanged.
      if (info->fMask & SIF_DISABLENOSCROLL) s->disabled_by_range = empty;
      else if (info->fMask & (SIF_RANGE | SIF_PAGE)) s->disabled_by_range = false;
      s->qt->setEnabled(is_window_enabled(hwnd) && !s->disabled_by_range);
      show(*s);
      return s->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lparam);
      if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
      }
      if (info->fMask & SIF_PAGE) info->nPage = s->page;
      if (info->fMask & SIF_POS) info->nPos = s->pos;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->dragging ? s->track : s->pos;
      return 1;
    }
    case SBM_SETPOS: {
      int old = s->pos;
      s->pos = std::clamp(static_cast<int>(wparam), s->min, top_pos(*s));
      show(*s);
      return old;
    }
    case SBM_GETPOS:
      return s->pos;
    case SBM_SETRANGE: {
      s->min = static_cast<int>(wparam);
      s->max = std::max(static_cast<int>(lparam), s->min);
      s->page = std::min(s->page, static_cast<UINT>(s->max - s->min + 1));
      int old = s->pos;
      s->pos = std::clamp(s->pos, s->min, top_pos(*s));
      show(*s);
      return old;
    }
    case SBM_GETRANGE:
      if (wparam) *reinterpret_cast<int*>(wparam) = s->min;
      if (lparam) *reinterpret_cast<int*>(lparam) = s->max;
      return 0;
    case SBM_ENABLE_ARROWS:
      s->qt->setEnabled(wparam != ESB_DISABLE_BOTH && is_window_enabled(hwnd));
      return 1;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

namespace {

// The bar control addressed by a scroll call, or none.
HWND bar_control(HWND hwnd, int bar) {
  char name[16];
  // A window of another class gets an empty handle, so the SBM_ messages are sent only to bar
  // controls.
  if (bar != SB_CTL || !get_class_name(hwnd, name, sizeof name)) return HWND();
  return strcasecmp(name, "SCROLLBAR") == 0 ? hwnd : HWND();
}

}  // namespace

int set_scroll_info(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw) {
  HWND h = bar_control(hwnd, bar);
  if (!h || !info) return 0;
  // The structure's address travels in the message, which works because send_message() returns
  // after the handling. The bar is redrawn whatever redraw says, as the handler does not read it.
  return static_cast<int>(send_message(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

bool get_scroll_info(HWND hwnd, int bar, SCROLLINFO* info) {
  HWND h = bar_control(hwnd, bar);
  return h && info && send_message(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
}

bool set_scroll_range(HWND hwnd, int bar, int min, int max, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = min;
  info.nMax = max;
  // Checked here because an answer of 0 from set_scroll_info() can also be a valid position.
  if (!bar_control(hwnd, bar)) return false;
  set_scroll_info(hwnd, bar, &info, redraw);
  return true;
}

bool get_scroll_range(HWND hwnd, int bar, int* min, int* max) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  if (!get_scroll_info(hwnd, bar, &info)) return false;
  if (min) *min = info.nMin;
  if (max) *max = info.nMax;
  return true;
}

int set_scroll_pos(HWND hwnd, int bar, int pos, bool redraw) {
  // Read before the change, since set_scroll_info() answers the new position. A window that is no
  // bar also gives 0.
  int old = get_scroll_pos(hwnd, bar);
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  set_scroll_info(hwnd, bar, &info, redraw);
  return old;
}

int get_scroll_pos(HWND hwnd, int bar) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  return get_scroll_info(hwnd, bar, &info) ? info.nPos : 0;
}

bool enable_scroll_bar(HWND hwnd, UINT bar, UINT arrows) {
  HWND h = bar_control(hwnd, static_cast<int>(bar));
  return h && send_message(h, SBM_ENABLE_ARROWS, arrows, 0) != 0;
}

}  // namespace win
