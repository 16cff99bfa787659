// The "SCROLLBAR" class: a horizontal or vertical bar (a Qt scroll bar)
// that reports what the user does to its parent as WM_HSCROLL or
// WM_VSCROLL (the code in the low word, a thumb position in the high
// word, the bar's handle in the long parameter) and leaves moving the
// position to the parent.
//
// The position is kept within [min, max - page + 1] (max when the page is
// 0), and the thumb is sized by the page.  Arrows give SB_LINEUP and
// SB_LINEDOWN, the trough SB_PAGEUP and SB_PAGEDOWN, both repeating while
// held; dragging the thumb gives SB_THUMBTRACK and, on release,
// SB_THUMBPOSITION; Ctrl+Home and Ctrl+End on a focused bar give SB_TOP
// and SB_BOTTOM.  Every action ends with SB_ENDSCROLL.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// Which bar the scroll calls address: only the bar controls (SB_CTL) are
// bars of their own here.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// Answer the new position.
int set_scroll_info(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
bool get_scroll_info(HWND hwnd, int bar, SCROLLINFO* info);
bool set_scroll_range(HWND hwnd, int bar, int min, int max, bool redraw);
bool get_scroll_range(HWND hwnd, int bar, int* min, int* max);
// Answers the previous position.
int set_scroll_pos(HWND hwnd, int bar, int pos, bool redraw);
int get_scroll_pos(HWND hwnd, int bar);
bool enable_scroll_bar(HWND hwnd, UINT bar, UINT arrows);

LRESULT scroll_bar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
