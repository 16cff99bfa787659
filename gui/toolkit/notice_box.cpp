/*
 * Shows a modal notice with a warning icon, a text and two or three buttons, and answers which
 * button was pressed. show_notice3 registers the dialog templates, picks one and passes the texts
 * by pointer to NoticeDialogProc. On WM_INITDIALOG that procedure first fills the controls, then
 * lays the box out from the measured texts, so the order matters. A button press ends the dialog
 * with 1, 2 or 3, which becomes the answer.
 */
#include "gui/toolkit/notice_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/fonts.h"
#include "platform/qt/icons.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/static_control.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr const char* kTwoButtons = "NOTICE_DLG";
constexpr const char* kThreeButtons = "NOTICE_3_DLG";
constexpr win::DWORD kNoticeStyle = 0x00C800C0;  // caption, system menu, modal frame, set-font
constexpr win::DWORD kButton = 0x50010000;        // child, visible, tab stop
constexpr win::DWORD kStatic = 0x50000000;

// Borrowed pointers, read while the dialog is being initialised. Null title, first and last take
// default wording; a null middle means the two-button box.
struct NoticeTexts {
  const char* title;
  const char* text;
  const char* first;
  const char* middle;
  const char* last;
};

std::vector<win::BYTE> notice_template(bool three) {
  // These positions and sizes are provisional and in dialog units; lay_out_notice replaces them
  // all with pixel values once the texts are known.
  win::DialogResourceBuilder b("Notice", 0, 0, 200, 80, kNoticeStyle);
  b.font(8, "MS Sans Serif");
  b.control("BUTTON", "OK", kNoticeFirstButton, 10, 60, 40, 14, kButton | 0x1);
  if (three) b.control("BUTTON", "", kNoticeMiddleButton, 60, 60, 40, 14, kButton);
  b.control("BUTTON", "Cancel", kNoticeLastButton, 110, 60, 40, 14, kButton);
  // SS_NOPREFIX shows an ampersand in the text as it stands instead of underlining the next
  // letter.
  b.control("STATIC", "", kNoticeText, 30, 6, 160, 40, kStatic | win::SS_NOPREFIX);
  b.control("STATIC", "", kNoticeIcon, 6, 6, 20, 20, kStatic | win::SS_ICON);
  return b.build();
}

// Sizes a button to its text + 20 by 23; answers its slot (width + 30),
// 0 when the box has no such button.
int fit_button_to_text(win::HWND dialog, int id) {
  // Measures the caption the control holds now, so the labels must be set beforehand. A caption
  // beyond 255 characters is measured only up to there.
  win::HWND button = win::get_dlg_item(dialog, id);
  if (!button) return 0;
  char text[256] = {};
  win::get_window_text(button, text, sizeof text);
  int width = text_extent_in_window(dialog, text).cx + 20;
  win::set_window_pos(button, win::HWND(), 0, 0, width, 23, win::SWP_NOMOVE | win::SWP_NOZORDER);
  return width + 30;
}

// Places the text control at (52, 10) around its lines (cut at line
// feeds, or at carriage returns when there are none); answers its size.
win::SIZE layout_notice_text(win::HWND dialog, const char* text) {
  // With "\r\n" line ends the line feed wins, so each pair counts as one break, not two.
  char separator = std::strchr(text, '\n') ? '\n' : '\r';
  int widest = 0;
  int lines = 0;
  std::string all(text);
  size_t start = 0;
  while (true) {
    size_t end = all.find(separator, start);
    std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    widest = std::max(widest, text_extent_in_window(dialog, line.c_str()).cx);
    ++lines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int line_height = text_extent_in_window(dialog, "H").cy;
  win::SIZE size{widest + 5, lines * line_height + 5};
  win::set_window_pos(win::get_dlg_item(dialog, kNoticeText), win::HWND(), 52, 10, size.cx, size.cy,
                      win::SWP_NOZORDER);
  return size;
}

void lay_out_notice(win::HWND dialog, const NoticeTexts& t) {
  int slot1 = fit_button_to_text(dialog, kNoticeFirstButton);
  int slot2 = fit_button_to_text(dialog, kNoticeMiddleButton);
  int slot3 = fit_button_to_text(dialog, kNoticeLastButton);
  int buttons = slot1 + slot2 + slot3 + 10;
  win::SIZE text = layout_notice_text(dialog, t.text ? t.text : "");
  // The text starts at 52 and keeps 10 to its right, hence 62; a wide row of buttons can demand
  // more.
  int width = std::max(text.cx + 62, buttons);
  int height = text.cy + 23 + 70;
  win::set_window_pos(dialog, win::HWND(), 0, 0, width, height, win::SWP_NOMOVE | win::SWP_NOZORDER);
  // Centres the 32-pixel icon on the text block, which starts at 10. A block 21 high gives 10 - 5
  // = 5, so the icon begins above a single line.
  win::set_window_pos(win::get_dlg_item(dialog, kNoticeIcon), win::HWND(), 10, 10 + (text.cy - 32) / 2, 32, 32,
                      win::SWP_NOZORDER);
  // Each slot ends in a 30-pixel gap, and adding 30 back discounts the last one. With slots 80 and
  // 90 in a width of 262, x is (262 - 170 + 30) / 2 = 61; the buttons cover 140, leaving 61 on the
  // right.
  int x = (width - slot1 - slot2 - slot3 + 30) / 2;
  int y = text.cy + 30;
  const int ids[] = {kNoticeFirstButton, kNoticeMiddleButton, kNoticeLastButton};
  const int widths[] = {slot1, slot2, slot3};
  for (int i = 0; i < 3; ++i) {
    // A zero slot is a button the template lacks; it takes no room in the row.
    if (!widths[i]) continue;
    win::set_window_pos(win::get_dlg_item(dialog, ids[i]), win::HWND(), x, y, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOZORDER);
    x += widths[i];
  }
}

void set_text(win::HWND dialog, int id, const char* text, const char* fallback) {
  // Only null brings in the fallback; an empty string is shown as empty.
  if (win::HWND c = win::get_dlg_item(dialog, id)) win::set_window_text(c, text ? text : fallback);
}

}  // namespace

void register_notice_templates() {
  // The static's initialiser runs once, so repeated calls do not register the templates again.
  static bool done = [] {
    win::register_dialog_resource(kTwoButtons, notice_template(false));
    win::register_dialog_resource(kThreeButtons, notice_template(true));
    return true;
  }();
  (void)done;
}

intptr_t NoticeDialogProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      // Points at the local record in show_notice3, which stays alive because the modal call
      // returns only after the dialog has ended.
      const auto& t = *reinterpret_cast<const NoticeTexts*>(lparam);
      win::set_window_text(window, t.title ? t.title : "Notice");
      set_text(window, kNoticeFirstButton, t.first, "OK");
      if (t.middle) set_text(window, kNoticeMiddleButton, t.middle, "");
      set_text(window, kNoticeLastButton, t.last, "Cancel");
      set_text(window, kNoticeText, t.text, "");
      if (win::HWND icon = win::get_dlg_item(window, kNoticeIcon))
        win::send_message(icon, win::STM_SETICON, win::load_icon(0, win::IDI_WARNING).value, 0);
      lay_out_notice(window, t);
      return 1;
    }
    case win::WM_COMMAND:
      switch (win::loword(wparam)) {
        case kNoticeFirstButton:
          win::end_dialog(window, 1);
          return 1;
        case kNoticeMiddleButton:
          win::end_dialog(window, 2);
          return 1;
        case kNoticeLastButton:
          // The last button answers 3 in the two-button box as well, so callers of show_notice get
          // 1 or 3, not 2.
          win::end_dialog(window, 3);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

int show_notice(uintptr_t instance, const char* title, const char* text, const char* first, const char* last) {
  return show_notice3(instance, title, text, first, nullptr, last);
}

int show_notice3(uintptr_t instance, const char* title, const char* text, const char* first, const char* middle,
                 const char* last) {
  register_notice_templates();
  NoticeTexts texts{title, text, first, middle, last};
  // An empty but non-null middle label still selects the three-button template.
  intptr_t answer = win::dialog_box_param(instance, middle ? kThreeButtons : kTwoButtons, win::get_focus(),
                                          NoticeDialogProc, reinterpret_cast<win::LPARAM>(&texts));
  // Results outside 1 to 3, such as the -1 of a dialog that could not be created, become 0.
  return answer < 1 || answer > 3 ? 0 : static_cast<int>(answer);
}

void ctl3d_register() {}

void ctl3d_subclass_dialog(win::HWND, unsigned) {}

void ctl3d_unregister() {}

int count_char(const char* text, char c) {
  if (!text) return 0;
  int n = 0;
  // Counting '\0' gives 0, since the loop stops at the terminator; "a,b,c" holds 2 commas.
  for (; *text; ++text) n += *text == c;
  return n;
}
