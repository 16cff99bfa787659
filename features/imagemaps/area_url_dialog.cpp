/*
 * Builds a dialog template in memory and runs it modally to edit the four texts of an area. A Run
 * record on the stack of run_area_url_dialog carries the texts and the editor window to
 * mapper_proc, which gets its address with WM_INITDIALOG and keeps it in the window's user data.
 * kFields and field_text pair the edit items with the texts, so filling the dialog and reading it
 * back go through the same table.
 */
#include "features/imagemaps/area_url_dialog.h"

#include <optional>
#include <string>
#include <vector>

#include "libnvlocal/url.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

using namespace area_url_dialog;

constexpr win::DWORD kDialogStyle = 0x00C800C0;  // caption, system menu, modal frame, set-font
constexpr win::DWORD kLabel = 0x50000000;        // child, visible
constexpr win::DWORD kEdit = 0x50810080;         // child, visible, border, tab stop, scrolls across
constexpr win::DWORD kButton = 0x50010000;       // child, visible, tab stop
constexpr win::DWORD kDefaultButton = kButton | 0x1;

// The order of the controls matters: by the Windows dialog rules it is the tab order, and a
// label's & key moves the focus to the control after it, so each STATIC stays directly before its
// EDIT.
std::vector<win::BYTE> mapper_template() {
  win::DialogResourceBuilder b("Enter URL Information", 0, 0, 275, 155, kDialogStyle);
  // The toolkit's dialog font.
  b.font(8, "MS Sans Serif");
  b.control("STATIC", "&URL:", -1, 7, 7, 200, 9, kLabel);
  b.control("EDIT", "", kUrlId, 7, 17, 200, 13, kEdit);
  b.control("BUTTON", "&Browse...", kBrowseId, 213, 16, 55, 14, kButton);
  b.control("STATIC", "&Comments:", -1, 7, 36, 261, 9, kLabel);
  b.control("EDIT", "", kCommentId, 7, 46, 261, 13, kEdit);
  b.control("STATIC", "&Alternate Text (Client Side Only):", -1, 7, 65, 261, 9, kLabel);
  b.control("EDIT", "", kAltId, 7, 75, 261, 13, kEdit);
  b.control("STATIC", "&Target frame", -1, 7, 94, 261, 9, kLabel);
  b.control("EDIT", "", kTargetId, 7, 104, 261, 13, kEdit);
  b.control("BUTTON", "OK", win::IDOK, 157, 134, 53, 14, kDefaultButton);
  b.control("BUTTON", "Cancel", win::IDCANCEL, 215, 134, 53, 14, kButton);
  return b.build();
}

struct Run {
  win::HWND editor;
  ImageMapAreaTexts* texts;
};

constexpr int kFields[] = {kUrlId, kCommentId, kAltId, kTargetId};

std::string* field_text(ImageMapAreaTexts& texts, int id) {
  switch (id) {
    case kUrlId:
      return &texts.url;
    case kCommentId:
      return &texts.comment;
    case kAltId:
      return &texts.alt;
    // Any id without a case of its own ends here, so a new entry in kFields needs a case or it
    // would share the target text.
    default:
      return &texts.target;
  }
}

std::string item_text(win::HWND dialog, int id) {
  win::HWND item = win::get_dlg_item(dialog, id);
  // One character more than the text, for the closing NUL; the string is then cut to the length
  // really copied, and to empty when that is zero or negative.
  std::string text(static_cast<size_t>(win::get_window_text_length(item)) + 1, '\0');
  int length = win::get_dlg_item_text(dialog, id, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

void browse(win::HWND dialog) {
  win::OPENFILENAME chooser;
  chooser.owner = dialog;
  // A cancelled chooser or an empty name leaves the URL field as it was.
  if (!win::get_open_file_name(&chooser) || chooser.file.empty()) return;
  std::string url = url_relative_to_document(chooser.file, std::nullopt);
  win::set_dlg_item_text(dialog, kUrlId, url.c_str());
}

// Whether the focus, going to `to`, leaves the dialog for another of the
// program's windows: not for one of its own items, nor for a window it
// opened (the file chooser).
bool focus_left(win::HWND dialog, win::HWND to) {
  if (!to || to == dialog || win::is_child(dialog, to)) return false;
  return win::get_window(to, win::GW_OWNER) != dialog;
}

intptr_t mapper_proc(win::HWND dialog, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  // Null until WM_INITDIALOG has stored the record, which is why WM_KILLFOCUS tests it first.
  auto* run = reinterpret_cast<Run*>(win::get_window_long(dialog, win::GWL_USERDATA));
  switch (message) {
    case win::WM_INITDIALOG: {
      win::set_window_long(dialog, win::GWL_USERDATA, lparam);
      run = reinterpret_cast<Run*>(lparam);
      for (int id : kFields) win::set_dlg_item_text(dialog, id, field_text(*run->texts, id)->c_str());
      // The URL field, the first tab stop, takes the focus.
      return 1;
    }
    case win::WM_KILLFOCUS:
      // wparam names the window that gains the focus. When that is neither part of the dialog nor
      // owned by it, the focus is passed on to the editor window.
      if (run && run->editor && focus_left(dialog, win::HWND(static_cast<uint32_t>(wparam)))) win::set_focus(run->editor);
      return 0;
    case win::WM_COMMAND:
      switch (win::loword(wparam)) {
        case kBrowseId:
          browse(dialog);
          return 1;
        case win::IDOK:
          // The fields are read before end_dialog, while the dialog's items still exist.
          for (int id : kFields) *field_text(*run->texts, id) = item_text(dialog, id);
          win::end_dialog(dialog, 1);
          return 1;
        case win::IDCANCEL:
          win::end_dialog(dialog, 0);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace

int run_area_url_dialog(win::HWND editor, ImageMapAreaTexts& texts) {
  // The initialiser of a local static runs once, so the template is built and registered at the
  // first call and not again.
  static const bool registered = [] {
    win::register_dialog_resource(kTemplateName, mapper_template());
    return true;
  }();
  (void)registered;
  Run run{editor, &texts};
  // The call returns only when the modal dialog has ended, so the address of the local run stays
  // valid for as long as mapper_proc uses it.
  intptr_t answer = win::dialog_box_param(0, kTemplateName, editor, mapper_proc, reinterpret_cast<win::LPARAM>(&run));
  // Any answer other than 1, such as an error value, is reported as Cancel.
  return answer == 1 ? 1 : 0;
}
