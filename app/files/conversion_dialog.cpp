/*
 * Runs a modal dialog around a converter run that the caller has already created. The caller's run
 * and poll period travel in a DialogRun on the stack, handed to the dialog procedure at
 * initialisation and kept in the dialog's user data. From then on a timer polls the run while
 * Cancel commands can stop it. The dialog's answer tells the two endings apart: 3 for a run that
 * ended by itself, 1 for a cancel.
 */
#include "app/files/conversion_dialog.h"

#include <algorithm>

#include "gui/toolkit/item_measures.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/messages.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr const char* kResourceName = "CNVDOC16_DLG";
constexpr int kLabelId = 301;
constexpr int kCancelId = 1;
constexpr uintptr_t kPollTimer = 1;
constexpr win::DWORD kDialogStyle = 0x00C800C0;  // caption, system menu, modal frame, set-font
constexpr win::DWORD kChild = 0x50000000;        // child, visible
constexpr win::DWORD kTabStop = 0x00010000;

// Lives in wait_in_conversion_dialog()'s frame. The pointer stays valid for the procedure because
// the modal call returns only after the dialog has ended.
struct DialogRun {
  win::OfficeConversion* run;
  int poll_ms;
};

std::vector<win::BYTE> conversion_template() {
  win::DialogResourceBuilder b("Convert Document", 0, 0, 150, 50, kDialogStyle);
  b.font(8, "MS Sans Serif");
  b.control("STATIC", "Converting document to HTML ...", kLabelId, 5, 5, 120, 10, kChild);
  b.control("BUTTON", "Cancel", kCancelId, 50, 25, 50, 14, kChild | kTabStop);
  return b.build();
}

win::SIZE window_size(win::HWND window) {
  win::RECT r{};
  win::get_window_rect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The label sized to its text at (10, 10), the button centred 20 pixels
// below it, the dialog around both and centred over its owner.
void lay_out(win::HWND dialog) {
  win::HWND label = win::get_dlg_item(dialog, kLabelId);
  win::HWND button = win::get_dlg_item(dialog, kCancelId);
  win::SIZE text = text_extent_in_window(label, "Converting document to HTML ...");
  win::SIZE cancel = window_size(button);
  // The 20 is a margin of 10 on each side. The 60 in the height is 10 above the label, 20 between
  // label and button, and 30 more. A 200 by 16 text with an 80 by 24 button gives a 220 by 100
  // dialog, the button at (70, 46).
  int width = std::max(text.cx, cancel.cx) + 20;
  int height = text.cy + cancel.cy + 60;
  win::set_window_pos(label, win::HWND(), 10, 10, text.cx, text.cy, win::SWP_NOZORDER);
  win::set_window_pos(button, win::HWND(), (width - cancel.cx) / 2, 10 + text.cy + 20, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER);
  win::RECT over{};
  win::HWND owner = win::get_parent(dialog);
  // With no owner rectangle to use, one of the dialog's own size at the origin makes both centring
  // offsets zero, so the dialog lands at (0, 0).
  if (!owner || !win::get_window_rect(owner, &over)) over = {0, 0, width, height};
  win::set_window_pos(dialog, win::HWND(), over.left + (over.right - over.left - width) / 2,
                      over.top + (over.bottom - over.top - height) / 2, width, height,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

intptr_t ConversionDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      auto* state = reinterpret_cast<DialogRun*>(lparam);
      // Must come before the timer starts, since the timer and command branches read the state
      // back from here.
      win::set_window_long(dialog, win::DWLP_USER, lparam);
      lay_out(dialog);
      win::set_timer(dialog, kPollTimer, static_cast<win::UINT>(state->poll_ms), nullptr);
      return 1;
    }
    case win::WM_TIMER: {
      auto* state = reinterpret_cast<DialogRun*>(win::get_window_long(dialog, win::DWLP_USER));
      // Any state but Running ends the wait, failure included; the caller asks the run itself
      // whether it succeeded.
      if (!state || state->run->poll() == win::OfficeConversion::State::Running) return 1;
      win::kill_timer(dialog, kPollTimer);
      win::end_dialog(dialog, 3);
      return 1;
    }
    case win::WM_COMMAND: {
      int id = win::loword(wparam);
      // Closing by other means than the button arrives as IDCANCEL and is handled the same way.
      if (id != kCancelId && id != win::IDCANCEL) return 0;
      auto* state = reinterpret_cast<DialogRun*>(win::get_window_long(dialog, win::DWLP_USER));
      win::kill_timer(dialog, kPollTimer);
      if (state) state->run->cancel();
      win::end_dialog(dialog, 1);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

ConversionWait wait_in_conversion_dialog(win::OfficeConversion& run, win::HWND owner, int poll_ms) {
  // The static initialiser registers the template once per process, before the first dialog is
  // asked for by name.
  static const bool registered = [] {
    win::register_dialog_resource(kResourceName, conversion_template());
    return true;
  }();
  (void)registered;
  DialogRun state{&run, poll_ms};
  intptr_t answer = win::dialog_box_param(win::kInstance, kResourceName, owner, ConversionDialogProc,
                                          reinterpret_cast<win::LPARAM>(&state));
  // Only the timer branch answers 3. After a press of Cancel the run is cancelled a second time
  // below; that call matters when the dialog ended otherwise or could not be shown.
  if (answer == 3) return ConversionWait::Ended;
  // Whatever else ended the dialog, the run does not outlive it.
  run.cancel();
  return ConversionWait::Cancelled;
}
