// The "SysHeader32" class: a row of column titles (a Qt header view).
// Dragging a divider resizes the column to its left and, on release,
// tells the parent WM_NOTIFY HDN_ITEMCHANGED with the item and its new
// width; a click on a column tells HDN_ITEMCLICK with its index.
#pragma once

#include "platform/qt/notify_header.h"
#include "platform/qt/win_types.h"

namespace win {

constexpr UINT HDM_GETITEMCOUNT = 0x1200;
constexpr UINT HDM_INSERTITEM = 0x1201;
constexpr UINT HDM_DELETEITEM = 0x1202;
constexpr UINT HDM_GETITEM = 0x1203;
constexpr UINT HDM_SETITEM = 0x1204;

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_STRING = 0x4000;

constexpr UINT HDN_ITEMCHANGED = static_cast<UINT>(-301);
constexpr UINT HDN_ITEMCLICK = static_cast<UINT>(-302);

struct HDITEM {
  UINT mask = 0;
  int cxy = 0;
  char* pszText = nullptr;  // code page 1252
  HBITMAP hbm;
  int cchTextMax = 0;
  int fmt = 0;
  LPARAM lParam = 0;
};

struct NMHEADER {
  NMHDR hdr;
  int iItem = 0;
  int iButton = 0;
  HDITEM* pitem = nullptr;
};

LRESULT header_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
