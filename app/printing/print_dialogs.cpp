/*
 * Builds two dialog templates in memory, registers them by name and runs them: one modally to
 * confirm a print, the other modeless while a job goes on. Each dialog procedure gets its pointer
 * through the init parameter and keeps it in a window property, where later messages find it. The
 * caller's print state is read when the dialog opens and written back on OK alone. The six header
 * and footer fields have consecutive ids in the order of the texts array, and the template, the
 * filling and the reading all rely on that order.
 */
#include "app/printing/print_dialogs.h"

#include <cstdlib>
#include <vector>

#include "platform/qt/button_control.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/static_control.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

using namespace win;
namespace ids = print_ids;

constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kShown | SS_LEFT;
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kGroup = kShown | BS_GROUPBOX;
constexpr DWORD kPush = kShown | WS_TABSTOP | BS_PUSHBUTTON;
// The longest header or footer text. The edit fields take no more typing than this, and item_text
// sizes its buffer from it.
constexpr int kTextLimit = 126;

std::vector<BYTE> print_template() {
  DialogResourceBuilder b("Print", 0, 0, 236, 196, kDialog);
  b.font(8, "MS Sans Serif");
  b.control("STATIC", "Printer:", -1, 7, 7, 30, 8, kLabel);
  b.control("STATIC", "", ids::kPrinter, 40, 7, 189, 8, kLabel);
  b.control("STATIC", "&Copies:", -1, 7, 22, 30, 8, kLabel);
  b.control("EDIT", "1", ids::kCopies, 40, 20, 30, 12, kEdit);
  // WS_GROUP opens the radio group here and the next one, on the first page field, ends it, so All
  // and From switch each other off.
  b.control("BUTTON", "&All", ids::kAll, 14, 50, 40, 10, kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
  b.control("BUTTON", "&From:", ids::kFrom, 14, 64, 34, 10, kShown | BS_AUTORADIOBUTTON);
  b.control("EDIT", "", ids::kFirstPage, 50, 62, 30, 12, kEdit | WS_GROUP);
  b.control("STATIC", "To:", -1, 86, 64, 14, 8, kLabel);
  b.control("EDIT", "", ids::kLastPage, 102, 62, 30, 12, kEdit);
  b.control("BUTTON", "Pages", -1, 7, 38, 222, 42, kGroup);
  const char* labels[] = {"Left:", "Middle:", "Right:"};
  for (int part = 0; part < 2; ++part) {
    int top = 86 + part * 46;
    for (int i = 0; i < 3; ++i) {
      b.control("STATIC", labels[i], -1, 14, top + 11 + i * 11, 30, 8, kLabel);
      // The last footer field has part 1 and i 2: top is 86 + 46 = 132, so it lies at 132 + 10 +
      // 22 = 164 with id 408 + 3 + 2 = 413.
      b.control("EDIT", "", ids::kFirstText + part * 3 + i, 46, top + 10 + i * 11, 176, 10, kEdit);
    }
    b.control("BUTTON", part == 0 ? "Headers" : "Footers", -1, 7, top, 222, 44, kGroup);
  }
  b.control("BUTTON", "OK", IDOK, 120, 178, 50, 14, kPush | BS_DEFPUSHBUTTON);
  b.control("BUTTON", "Cancel", IDCANCEL, 179, 178, 50, 14, kPush);
  return b.build();
}

std::vector<BYTE> abort_template() {
  // Without WS_VISIBLE the window stays hidden until start_print_job shows it, and without
  // WS_SYSMENU it has no close box.
  DialogResourceBuilder b("Print Spooler", 0, 0, 180, 80, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER);
  b.font(8, "MS Sans Serif");
  b.control("STATIC", "Sending", -1, 7, 7, 166, 8, kShown | SS_CENTER);
  b.control("STATIC", "", ids::kDocument, 7, 18, 166, 8, kShown | SS_CENTER);
  b.control("STATIC", "to", -1, 7, 29, 166, 8, kShown | SS_CENTER);
  b.control("STATIC", "", ids::kPrinter, 7, 40, 166, 8, kShown | SS_CENTER);
  b.control("BUTTON", "Cancel", IDCANCEL, 65, 58, 50, 14, kPush | BS_DEFPUSHBUTTON);
  return b.build();
}

void register_templates() {
  // The initializer of a local static runs once, so both entry points can call this before each
  // dialog.
  static const bool registered = [] {
    register_dialog_resource("PrintDlg", print_template());
    register_dialog_resource("PrinterAbortDlg", abort_template());
    return true;
  }();
  (void)registered;
}

std::string item_text(HWND dialog, int id) {
  // Zeroed and one byte longer than the count passed, so the text ends in a NUL even when the call
  // writes nothing.
  char text[kTextLimit + 2] = {};
  get_dlg_item_text(dialog, id, text, kTextLimit + 1);
  return text;
}

// Reads the field as an unsigned number. An empty field, one that does not read as a number and a
// 0 all give the fallback.
int number_or(HWND dialog, int id, int fallback) {
  bool read = false;
  UINT value = get_dlg_item_int(dialog, id, &read, false);
  return read && value > 0 ? static_cast<int>(value) : fallback;
}

void confirm(HWND dialog, PrintDlgState& state) {
  state.copies = number_or(dialog, ids::kCopies, 1);
  // All is stored as 1 to 0, which print_page_range reads as running to the last page.
  if (is_dlg_button_checked(dialog, ids::kAll) == BST_CHECKED) {
    state.firstPage = 1;
    state.lastPage = 0;
  } else {
    state.firstPage = number_or(dialog, ids::kFirstPage, 1);
    state.lastPage = number_or(dialog, ids::kLastPage, 0);
    // A backward range shrinks to its first page: 5 to 3 becomes 5 to 5. A last page of 0 is left
    // alone because it means the end.
    if (state.lastPage != 0 && state.lastPage < state.firstPage) state.lastPage = state.firstPage;
  }
  // An empty field keeps the text remembered before.
  for (int i = 0; i < 6; ++i) {
    std::string text = item_text(dialog, ids::kFirstText + i);
    if (!text.empty()) state.texts[static_cast<size_t>(i)] = text;
  }
}

// Takes the printer and the texts from the state, but starts at one copy and all pages whatever
// the state holds.
void open_print_dlg(HWND dialog, const PrintDlgState& state) {
  set_dlg_item_text(dialog, ids::kPrinter, state.printer.c_str());
  set_dlg_item_int(dialog, ids::kCopies, 1, false);
  check_dlg_button(dialog, ids::kAll, BST_CHECKED);
  for (int i = 0; i < 6; ++i) {
    send_dlg_item_message(dialog, ids::kFirstText + i, EM_LIMITTEXT, kTextLimit, 0);
    set_dlg_item_text(dialog, ids::kFirstText + i, state.texts[static_cast<size_t>(i)].c_str());
  }
  set_focus(get_dlg_item(dialog, IDOK));
}

intptr_t PrintDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG has stored the property, which is why OK tests it before use.
  auto* state = static_cast<PrintDlgState*>(get_prop(dialog, "PrintDlg"));
  switch (message) {
    case WM_INITDIALOG:
      set_prop(dialog, "PrintDlg", reinterpret_cast<void*>(lparam));
      open_print_dlg(dialog, *reinterpret_cast<PrintDlgState*>(lparam));
      // FALSE keeps the focus that open_print_dlg put on OK; after TRUE the dialog manager would
      // choose the control itself.
      return FALSE;
    case WM_COMMAND: {
      int id = loword(wparam);
      int code = hiword(wparam);
      if (id == IDOK && state) {
        confirm(dialog, *state);
        end_dialog(dialog, 1);
      } else if (id == IDCANCEL) {
        end_dialog(dialog, 0);
      } else if (id == ids::kAll && code == BN_CLICKED) {
        // Emptying a field also raises EN_CHANGE. The length test in that branch ignores it;
        // otherwise a click on All would switch the choice to From.
        set_dlg_item_text(dialog, ids::kFirstPage, "");
        set_dlg_item_text(dialog, ids::kLastPage, "");
        check_dlg_button(dialog, ids::kAll, BST_CHECKED);
        check_dlg_button(dialog, ids::kFrom, BST_UNCHECKED);
      } else if (id == ids::kFrom && code == BN_CLICKED) {
        set_focus(get_dlg_item(dialog, ids::kFirstPage));
      } else if ((id == ids::kFirstPage || id == ids::kLastPage) && code == EN_CHANGE &&
                 get_window_text_length(get_dlg_item(dialog, id)) > 0) {
        // Typing a page number chooses From by itself. Both buttons are set because checking one
        // from code does not clear the other.
        check_dlg_button(dialog, ids::kFrom, BST_CHECKED);
        check_dlg_button(dialog, ids::kAll, BST_UNCHECKED);
      }
      return TRUE;
    }
    // A window's properties have to be removed before it is gone. The state itself belongs to the
    // caller and is not freed.
    case WM_DESTROY: remove_prop(dialog, "PrintDlg"); return FALSE;
    default: return FALSE;
  }
}

using CancelHook = void (*)();

// Calls the hook for any command and leaves the window open; whoever created it destroys it.
intptr_t AbortDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      set_prop(dialog, "Cancelled", reinterpret_cast<void*>(lparam));
      set_focus(get_dlg_item(dialog, IDCANCEL));
      return FALSE;
    case WM_COMMAND:
      if (auto cancelled = reinterpret_cast<CancelHook>(get_prop(dialog, "Cancelled"))) cancelled();
      return TRUE;
    case WM_DESTROY: remove_prop(dialog, "Cancelled"); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int run_print_dlg(HWND owner, PrintDlgState& state) {
  register_templates();
  // The call returns only when the dialog has closed, so the address of the caller's state stays
  // valid throughout. Any answer but 1, including a dialog that could not open, counts as Cancel.
  intptr_t answer = dialog_box_param(kInstance, "PrintDlg", owner, PrintDlgProc, reinterpret_cast<LPARAM>(&state));
  return answer == 1 ? 1 : 0;
}

// The caller owns the window and must destroy it. The hook may be null, as the dialog procedure
// tests it before the call.
HWND make_abort_window(HWND owner, const std::string& document, const std::string& printer, void (*cancelled)()) {
  register_templates();
  HWND window = create_dialog_param(kInstance, "PrinterAbortDlg", owner, AbortDlgProc,
                                    reinterpret_cast<LPARAM>(cancelled));
  if (!window) return window;
  set_dlg_item_text(window, ids::kDocument, document.c_str());
  set_dlg_item_text(window, ids::kPrinter, printer.c_str());
  return window;
}
