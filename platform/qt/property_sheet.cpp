/*
 * Runs a modal tab dialog whose pages are child dialogs. property_sheet rewrites each page's
 * template as a child, measures the largest and runs the frame dialog with a Sheet that sheet_proc
 * finds again through a window property. Clicks on tabs and buttons are posted as PSM_ messages,
 * so select and press run from the message queue and not inside Qt's signal. Pages answer a
 * notification through DWLP_MSGRESULT, which is read right after it is sent.
 */
#include "platform/qt/property_sheet.h"

#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <string>

#include "platform/qt/dialog_resources.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace {

constexpr int kMargin = 7;
constexpr int kTabHeight = 24;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

struct Page {
  // The page's dialog procedure gets this record's address, so the pages vector must not grow once
  // a page window exists.
  PROPSHEETPAGE record;
  std::vector<BYTE> bytes;  // the template, child style
  std::string title;
  // Null until the page is first shown; this also decides whether the page hears of OK and Cancel.
  HWND hwnd;
};

struct Sheet {
  const PROPSHEETHEADER* header = nullptr;
  std::vector<Page> pages;
  int current = -1;
  HWND hwnd;
  QTabBar* tabs = nullptr;
};

// Clears the page's result before sending, so a page that ignores the code counts as agreeing (0
// is also PSNRET_NOERROR). Callers read DWLP_MSGRESULT and not the returned value.
LRESULT notify(Sheet& sheet, Page& page, UINT code) {
  PSHNOTIFY n;
  n.hdr.hwndFrom = sheet.hwnd;
  n.hdr.code = code;
  set_window_long(page.hwnd, DWLP_MSGRESULT, 0);
  return send_message(page.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Makes the page's window when it is first shown.
bool make_page(Sheet& sheet, Page& page) {
  if (page.hwnd) return true;
  page.hwnd = create_dialog_indirect_param(kInstance, page.bytes.data(), page.bytes.size(), sheet.hwnd,
                                           page.record.pfnDlgProc, reinterpret_cast<LPARAM>(&page.record));
  // The handle stays null on failure, so the next selection tries again.
  if (!page.hwnd) return false;
  // In a client area of 300 x 400 the page goes to (7, 31), 286 wide and 400 - 21 - 24 - 23 = 332
  // high.
  RECT client;
  get_client_rect(sheet.hwnd, &client);
  // The page fills the area between the tabs and the buttons.
  move_window(page.hwnd, kMargin, kMargin + kTabHeight, client.right - 2 * kMargin,
              client.bottom - 3 * kMargin - kTabHeight - kButtonHeight, false);
  return true;
}

// Leaves the shown page (unless it refuses) and shows page `index`.
bool select(Sheet& sheet, int index) {
  if (index < 0 || index >= static_cast<int>(sheet.pages.size())) return false;
  // The page already shown is not notified again.
  if (sheet.current == index) return true;
  if (sheet.current >= 0) {
    Page& old = sheet.pages[static_cast<size_t>(sheet.current)];
    notify(sheet, old, PSN_KILLACTIVE);
    if (get_window_long(old.hwnd, DWLP_MSGRESULT) != 0) {
      // A click has already moved the tab bar, so it is set back to the page that stays. Without
      // the blocker this would post another PSM_SETCURSEL.
      QSignalBlocker block(sheet.tabs);
      sheet.tabs->setCurrentIndex(sheet.current);
      return false;
    }
  }
  Page& page = sheet.pages[static_cast<size_t>(index)];
  // Made before the old page is hidden, so a failure does not leave the sheet blank.
  if (!make_page(sheet, page)) return false;
  if (sheet.current >= 0) show_window(sheet.pages[static_cast<size_t>(sheet.current)].hwnd, SW_HIDE);
  sheet.current = index;
  {
    QSignalBlocker block(sheet.tabs);
    sheet.tabs->setCurrentIndex(index);
  }
  show_window(page.hwnd, SW_SHOW);
  notify(sheet, page, PSN_SETACTIVE);
  // The keys go to the page's first control.
  if (HWND first = get_next_dlg_tab_item(page.hwnd, HWND(), false)) set_focus(first);
  return true;
}

// Asks the shown page to let go, then applies the pages in order and stops at the first refusal:
// pages before it have applied by then, pages after it hear nothing.
void press_ok(Sheet& sheet) {
  Page& shown = sheet.pages[static_cast<size_t>(sheet.current)];
  notify(sheet, shown, PSN_KILLACTIVE);
  if (get_window_long(shown.hwnd, DWLP_MSGRESULT) != 0) return;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    Page& page = sheet.pages[i];
    if (!page.hwnd) continue;
    notify(sheet, page, PSN_APPLY);
    LRESULT answer = get_window_long(page.hwnd, DWLP_MSGRESULT);
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) {
      // The page with the bad value is shown without asking the one shown.
      show_window(shown.hwnd, SW_HIDE);
      // With no current page, select skips PSN_KILLACTIVE. It also matters when the bad value is
      // on the shown page itself: select would otherwise return early and leave that page hidden.
      sheet.current = -1;
      select(sheet, static_cast<int>(i));
      return;
    }
    if (answer == PSNRET_INVALID) return;
  }
  end_dialog(sheet.hwnd, 1);
}

void press_cancel(Sheet& sheet) {
  for (Page& page : sheet.pages)
    if (page.hwnd) notify(sheet, page, PSN_RESET);
  end_dialog(sheet.hwnd, 0);
}

void press(Sheet& sheet, WPARAM button) {
  if (button == PSBTN_OK) press_ok(sheet);
  if (button == PSBTN_CANCEL) press_cancel(sheet);
  if (button == PSBTN_HELP && sheet.current >= 0) notify(sheet, sheet.pages[static_cast<size_t>(sheet.current)], PSN_HELP);
}

QPushButton* add_button(Sheet& sheet, QWidget* host, QPoint at, const char* label, WPARAM button) {
  auto* b = new QPushButton(QString::fromLatin1(label), host);
  b->setGeometry(at.x(), at.y(), kButtonWidth, kButtonHeight);
  HWND hwnd = sheet.hwnd;
  // Posted, because the press may end the dialog, and with it this button, while Qt is still
  // handling the click. The handle is captured by value, so the lambda does not depend on the
  // Sheet.
  QObject::connect(b, &QPushButton::clicked, [hwnd, button] { post_message(hwnd, PSM_PRESSBUTTON, button, 0); });
  b->show();
  return b;
}

intptr_t sheet_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for messages that arrive before WM_INITDIALOG has set the property, hence the checks
  // below.
  auto* sheet = static_cast<Sheet*>(get_prop(hwnd, "PropertySheet"));
  switch (message) {
    case WM_INITDIALOG: {
      sheet = reinterpret_cast<Sheet*>(lparam);
      set_prop(hwnd, "PropertySheet", sheet);
      sheet->hwnd = hwnd;
      RECT client;
      get_client_rect(hwnd, &client);
      detail::Window* w = detail::find_window(hwnd);
      QWidget* host = w ? w->widget.data() : nullptr;
      if (!host) return FALSE;
      // Qt places children relative to the whole widget, so the client area's offset is added to
      // each position.
      QPoint offset = w->widget->client_offset();
      sheet->tabs = new QTabBar(host);
      for (const Page& page : sheet->pages) sheet->tabs->addTab(QString::fromLatin1(page.title.c_str()));
      sheet->tabs->setGeometry(offset.x() + kMargin, offset.y() + kMargin, client.right - 2 * kMargin, kTabHeight);
      // Connected after the tabs are added, since QTabBar emits currentChanged for the first tab
      // it gets.
      QObject::connect(sheet->tabs, &QTabBar::currentChanged,
                       [hwnd](int index) { post_message(hwnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); });
      sheet->tabs->show();
      int y = offset.y() + client.bottom - kMargin - kButtonHeight;
      // The buttons are laid out from the right. With a client width of 400 and no offset, Cancel
      // is at 318 and OK at 236; with Help they move to 236 and 154, and Help takes 318.
      int x = offset.x() + client.right - kMargin - kButtonWidth;
      if (sheet->header->dwFlags & PSH_HASHELP) {
        add_button(*sheet, host, QPoint(x, y), "Help", PSBTN_HELP);
        x -= kButtonWidth + kMargin;
      }
      add_button(*sheet, host, QPoint(x, y), "Cancel", PSBTN_CANCEL);
      x -= kButtonWidth + kMargin;
      add_button(*sheet, host, QPoint(x, y), "OK", PSBTN_OK);
      // A start page past the end becomes the last one: 5 with three pages gives 2.
      int start = std::min<int>(static_cast<int>(sheet->header->nStartPage), static_cast<int>(sheet->pages.size()) - 1);
      if (!select(*sheet, start)) end_dialog(hwnd, -1);
      // FALSE keeps the focus that select gave to the page's first control.
      return FALSE;
    }
    case WM_COMMAND:
      if (!sheet) return FALSE;
      if (loword(wparam) == IDOK) press(*sheet, PSBTN_OK);
      if (loword(wparam) == IDCANCEL) press(*sheet, PSBTN_CANCEL);
      return TRUE;
    case PSM_PRESSBUTTON:
      if (sheet) press(*sheet, wparam);
      return TRUE;
    case PSM_SETCURSEL:
      // A dialog procedure's own return only says the message was handled; the answer travels in
      // DWLP_MSGRESULT.
      set_window_long(hwnd, DWLP_MSGRESULT, sheet && select(*sheet, static_cast<int>(wparam)));
      return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      set_window_long(hwnd, DWLP_MSGRESULT,
                      sheet && sheet->current >= 0 ? sheet->pages[static_cast<size_t>(sheet->current)].hwnd.value : 0);
      return TRUE;
    case WM_DESTROY:
      remove_prop(hwnd, "PropertySheet");
      return FALSE;
    default:
      return FALSE;
  }
}

// The page's template with the style of a child window without frame.
std::vector<BYTE> child_template(std::vector<BYTE> bytes) {
  // The style is the template's first four bytes, low byte first. The top byte is widened before
  // its shift, as shifting an int by 24 could run into the sign bit, which WS_POPUP uses.
  DWORD style = static_cast<DWORD>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) | (static_cast<DWORD>(bytes[3]) << 24);
  // WS_VISIBLE goes too, so the page stays hidden until select has placed it and shows it.
  style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME | DS_ABSALIGN);
  style |= WS_CHILD;
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<BYTE>(style >> (8 * i));
  for (size_t i = 10; i < 14; ++i) bytes[i] = 0;  // at the origin
  return bytes;
}

}  // namespace

intptr_t property_sheet(const PROPSHEETHEADER& header) {
  // Lives on this stack frame, which is enough because the modal call below returns only after the
  // dialog has ended.
  Sheet sheet;
  sheet.header = &header;
  int width = 0;
  int height = 0;
  for (const PROPSHEETPAGE& p : header.pages) {
    Page page;
    page.record = p;
    if (p.pResource) {
      page.bytes.assign(static_cast<const BYTE*>(p.pResource), static_cast<const BYTE*>(p.pResource) + p.resource_size);
    } else if (const std::vector<BYTE>* named = find_dialog_resource(p.pszTemplate)) {
      page.bytes = *named;
    }
    auto t = read_dialog_template(page.bytes.data(), page.bytes.size());
    // One unreadable template fails the whole sheet, before any window is made.
    if (!t) return -1;
    page.title = p.pszTitle ? p.pszTitle : t->caption;
    page.bytes = child_template(std::move(page.bytes));
    // Sizes are in dialog units. Largest values of 200 and 150 give a sheet of 208 x 207: the 68
    // pixels of tabs, buttons and margins count as 68 * 8 / 13 = 41 units, plus 16.
    width = std::max(width, t->cx);
    height = std::max(height, t->cy);
    sheet.pages.push_back(std::move(page));
  }
  if (sheet.pages.empty()) return -1;
  // The sheet's size in dialog units: the largest page, the tabs and the
  // button row around it (base units of 4 x 8 pixels per unit at most).
  std::vector<BYTE> bytes = DialogResourceBuilder(header.pszCaption ? header.pszCaption : "", 0, 0, width + 8,
                                                  height + 16 + (kTabHeight + kButtonHeight + 3 * kMargin) * 8 / 13,
                                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN)
                                .font(8, "MS Sans Serif")
                                .build();
  return dialog_box_indirect_param(kInstance, bytes.data(), bytes.size(), header.hwndParent, sheet_proc,
                                   reinterpret_cast<LPARAM>(&sheet));
}

}  // namespace win
