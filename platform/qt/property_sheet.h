// Property sheets: a modal tab dialog whose pages are dialogs made from
// templates (bytes or a named template), with OK, Cancel and, with
// PSH_HASHELP, Help.  A page is made when it is first shown.
//
// Pages hear of the sheet through WM_NOTIFY with a PSHNOTIFY:
//   PSN_SETACTIVE   the page is shown
//   PSN_KILLACTIVE  the page is left (another tab, or OK); a nonzero
//                   DWLP_MSGRESULT keeps it (a range check failed)
//   PSN_APPLY       OK, to every page that was shown, in page order;
//                   PSNRET_INVALID_NOCHANGEPAGE shows that page and keeps
//                   the sheet open, PSNRET_INVALID keeps it open
//   PSN_RESET       Cancel, to every page that was shown
//   PSN_HELP        Help, to the page shown
// property_sheet answers 1 after OK, 0 after Cancel, -1 when the sheet
// or its first page could not be made.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/qt/dialog_manager.h"
#include "platform/qt/notify_header.h"
#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;

constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
constexpr UINT PSN_RESET = static_cast<UINT>(-203);
constexpr UINT PSN_HELP = static_cast<UINT>(-205);

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 112;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr WPARAM PSBTN_OK = 3;
constexpr WPARAM PSBTN_CANCEL = 5;
constexpr WPARAM PSBTN_HELP = 6;


struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam = 0;
};

// One page: its template as bytes, or else by name; the page's dialog
// procedure gets a pointer to this record's copy in WM_INITDIALOG.
struct PROPSHEETPAGE {
  DWORD dwFlags = 0;
  const void* pResource = nullptr;
  size_t resource_size = 0;
  const char* pszTemplate = nullptr;
  DLGPROC pfnDlgProc = nullptr;
  LPARAM lParam = 0;
  const char* pszTitle = nullptr;  // null: the template's caption
};

struct PROPSHEETHEADER {
  DWORD dwFlags = 0;
  HWND hwndParent;
  const char* pszCaption = nullptr;
  UINT nStartPage = 0;
  std::vector<PROPSHEETPAGE> pages;
};

intptr_t property_sheet(const PROPSHEETHEADER& header);

}  // namespace win
