// The Helper Apps page: one row "type\tviewer\teditor" per file type, the
// animated GIF first (its programs in two hidden fields), then each
// extension of the hidden extension list with its helper records.  The
// two fields edit the selected row; the row shows every change at once,
// and the fields reach the records when another row is chosen and on OK.
#include <string>
#include <vector>

#include "app/preferences/options_sheet.h"
#include "app/preferences/options_sheet_parts.h"
#include "app/preferences/preference_records.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "views/html/html_view.h"

namespace {

using namespace win;

// Shown in the first column of row 0 and in the "File type:" label; code that must recognise this
// row tests the index 0, not this text.
constexpr const char* kAnimatedGif = "gif (animated)";
constexpr int kGifViewer = 1289;
constexpr int kGifEditor = 1290;

// A key without a record reads as empty text, so its column in the row stays blank.
std::string helper_value(const std::string& key) {
  PreferenceRecord* record = find_helper_preference(key);
  return record ? preference_text(*record) : std::string();
}

// The tabs line up with the stops set in helpers_page_opened, and row_exists relies on the first
// one to find where the type ends.
std::string row_text(const std::string& type, const std::string& viewer, const std::string& editor) {
  return type + "\t" + viewer + "\t" + editor;
}

std::vector<std::string> extensions(HWND page) { return list_rows(page, options::kExtensionList); }

// The extension of a row; empty for the animated GIF row.
std::string extension_of_row(HWND page, int row) {
  std::vector<std::string> list = extensions(page);
  // The GIF holds row 0, so row 1 is entry 0 of the hidden list. No selection (-1) and a row past
  // the end give an empty string too.
  return row >= 1 && row <= static_cast<int>(list.size()) ? list[static_cast<size_t>(row - 1)] : std::string();
}

int selected_row(HWND page) {
  return static_cast<int>(send_dlg_item_message(page, options::kFileTypeList, LB_GETCURSEL, 0, 0));
}

// Replaces a row by deleting it and inserting the new text at the same index. The deletion takes
// the selection with it, so the row is selected again.
void set_row(HWND page, int row, const std::string& text) {
  send_dlg_item_message(page, options::kFileTypeList, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  send_dlg_item_message(page, options::kFileTypeList, LB_INSERTSTRING, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(text.c_str()));
  send_dlg_item_message(page, options::kFileTypeList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// The fields of the row shown go into its settings.
void store_fields(HWND page) {
  // Uses the row the fields were filled from, not the list's selection: when LBN_SELCHANGE
  // arrives, the selection has already moved to the new row.
  int row = options_run().fileTypeRow;
  if (row < 0) return;
  std::string viewer = control_text(page, options::kViewerField);
  std::string editor = control_text(page, options::kEditorField);
  if (row == 0) {
    // The GIF's programs go to the hidden fields, not to helper records.
    set_dlg_item_text(page, kGifViewer, viewer.c_str());
    set_dlg_item_text(page, kGifEditor, editor.c_str());
    return;
  }
  std::string ext = extension_of_row(page, row);
  if (ext.empty()) return;
  set_preference_text(find_helper_preference(HtmlView::viewerKeyFor(ext.c_str())), viewer.c_str());
  set_preference_text(find_helper_preference(HtmlView::editorKeyFor(ext.c_str())), editor.c_str());
}

void show_row(HWND page, int row) {
  OptionsRun& run = options_run();
  run.fileTypeRow = row;
  std::string type = row == 0 ? kAnimatedGif : extension_of_row(page, row);
  std::string viewer, editor;
  if (row == 0) {
    viewer = control_text(page, kGifViewer);
    editor = control_text(page, kGifEditor);
  } else if (!type.empty()) {
    viewer = helper_value(HtmlView::viewerKeyFor(type.c_str()));
    editor = helper_value(HtmlView::editorKeyFor(type.c_str()));
  }
  // Setting the fields raises EN_CHANGE. Unguarded, field_edited would rewrite the row while the
  // viewer is already new and the editor still belongs to the previous type. The old value is put
  // back rather than false, because open_page reaches this code with the flag already set.
  bool filling = run.filling;
  run.filling = true;
  set_dlg_item_text(page, options::kFileTypeLabel, ("File type: " + type).c_str());
  set_dlg_item_text(page, options::kViewerField, viewer.c_str());
  set_dlg_item_text(page, options::kEditorField, editor.c_str());
  run.filling = filling;
  // The GIF row cannot be deleted, so its Delete button is disabled.
  enable_window(get_dlg_item(page, options::kFileTypeList + options::kDeleteOffset), row > 0);
}

// Rebuilds the rows in the order of the hidden list, which keeps row n on extension n - 1. Filling
// drops the selection, so callers select a row and call show_row afterwards.
void refill_rows(HWND page) {
  std::vector<std::string> rows = {
      row_text(kAnimatedGif, control_text(page, kGifViewer), control_text(page, kGifEditor))};
  for (const std::string& ext : extensions(page))
    rows.push_back(row_text(ext, helper_value(HtmlView::viewerKeyFor(ext.c_str())),
                            helper_value(HtmlView::editorKeyFor(ext.c_str()))));
  fill_list(page, options::kFileTypeList, rows);
}

// Strips one leading dot: ".htm" and "htm" both give "htm".
std::string new_extension(HWND page) {
  std::string ext = control_text(page, options::kNewExtension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext;
}

// Compares up to and including the tab, so "htm" does not match a row that starts with "html".
bool row_exists(HWND page, const std::string& ext) {
  for (const std::string& row : list_rows(page, options::kFileTypeList))
    if (row.compare(0, ext.size() + 1, ext + "\t") == 0) return true;
  return false;
}

void follow_new_extension(HWND page) {
  std::string typed = control_text(page, options::kNewExtension);
  bool can = !typed.empty() && !row_exists(page, new_extension(page));
  enable_window(get_dlg_item(page, options::kAddNewType), can);
}

void add_new_type(HWND page) {
  std::string ext = new_extension(page);
  // A lone "." strips to nothing and stops here.
  if (ext.empty() || row_exists(page, ext)) return;
  set_dlg_item_text(page, options::kNewExtension, "");
  // Must come before refill_rows, which rebuilds the rows from the records and would otherwise
  // show the old programs for the row being edited.
  store_fields(page);
  std::vector<std::string> list = extensions(page);
  bool known = false;
  for (const std::string& each : list) known = known || each == ext;
  if (!known) send_dlg_item_message(page, options::kExtensionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ext.c_str()));
  // The records must exist before refill_rows and show_row look up their values.
  add_helper_preferences(ext.c_str());
  refill_rows(page);
  // Counting starts at 1 to skip the GIF row: with doc, pdf and a new xyz the loop ends at row 3.
  int row = 1;
  for (const std::string& each : extensions(page)) {
    if (each == ext) break;
    ++row;
  }
  send_dlg_item_message(page, options::kFileTypeList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  show_row(page, row);
  set_focus(get_dlg_item(page, options::kViewerField));
}

void delete_type(HWND page) {
  int row = selected_row(page);
  // Covers both no selection (-1) and the GIF row.
  if (row <= 0) return;
  // Both lists lose their entry together; otherwise the later rows would point at the wrong
  // extensions.
  send_dlg_item_message(page, options::kExtensionList, LB_DELETESTRING, static_cast<WPARAM>(row - 1), 0);
  send_dlg_item_message(page, options::kFileTypeList, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  int count = static_cast<int>(send_dlg_item_message(page, options::kFileTypeList, LB_GETCOUNT, 0, 0));
  // Selects the row that moved up, or the new last one: deleting row 3 of rows 0 to 3 leaves a
  // count of 3 and selects row 2. The GIF row remains, so the count is at least 1.
  int next = row < count ? row : count - 1;
  send_dlg_item_message(page, options::kFileTypeList, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  // The fields are not stored first, since the old row index now belongs to the next type, or to
  // none.
  show_row(page, next);
}

// Mirrors each keystroke into the visible row only; store_fields carries the text on later.
void field_edited(HWND page) {
  int row = options_run().fileTypeRow;
  if (row < 0) return;
  std::string type = row == 0 ? kAnimatedGif : extension_of_row(page, row);
  set_row(page, row,
          row_text(type, control_text(page, options::kViewerField), control_text(page, options::kEditorField)));
}

}  // namespace

// Expects open_page to have filled the hidden extension list and GIF fields already, because the
// rows are built from them.
void helpers_page_opened(HWND page) {
  for (const std::string& ext : extensions(page)) add_helper_preferences(ext.c_str());
  int stops[] = {60, 140};
  send_dlg_item_message(page, options::kFileTypeList, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  refill_rows(page);
  send_dlg_item_message(page, options::kFileTypeList, LB_SETCURSEL, 0, 0);
  show_row(page, 0);
  follow_new_extension(page);
}

void helpers_command(HWND page, int id, int code) {
  switch (id) {
    case options::kFileTypeList:
      if (code != LBN_SELCHANGE) return;
      // Stores before showing, since show_row overwrites both the fields and the row index that
      // store_fields depends on.
      store_fields(page);
      show_row(page, selected_row(page));
      return;
    case options::kViewerField:
    case options::kEditorField:
      if (code == EN_CHANGE) field_edited(page);
      return;
    case options::kNewExtension:
      if (code == EN_CHANGE) follow_new_extension(page);
      return;
    case options::kAddNewType:
      if (code == BN_CLICKED) add_new_type(page);
      return;
    case options::kFileTypeList + options::kDeleteOffset:
      if (code == BN_CLICKED) delete_type(page);
      return;
    default: return;
  }
}

// Covers the row still being edited; the other rows were stored when they were left. It runs
// before apply_page reads the page's controls, so the hidden GIF fields are up to date by then.
void helpers_page_applied(HWND page) { store_fields(page); }
