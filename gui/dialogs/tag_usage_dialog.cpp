/*
 * Shows how often each element is used and proposes a path for the saved report. fill does the
 * work for both ways of refreshing: update calls it when the active window changes or a flag
 * forces it, and afterCommand calls it for the Update button. window_ remembers which window was
 * shown last, and outputPath builds the path from whatever the two fields hold at that moment.
 */
#include "gui/dialogs/tag_usage_dialog.h"

#include <cstdio>
#include <cstring>

#include "document/model/document.h"
#include "document/editing/document_object.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"

TagUsageDialog::TagUsageDialog(win::HWND owner) : DialogBase("Tag Usage", owner, nullptr, nullptr, dlg::kTagUsage, false) {
  const int widths[] = {24, 15};
  ListItem* list = new_list_item(this, kListId, "Element Usage Count:", 2, widths, nullptr, nullptr, 8, false, false);
  LabelItem* label = new_label(this, kLabelId, "Save Tag Usage in:", list, nullptr);
  DialogItem* fields[] = {new_edit_text(this, kDirectoryId, "Directory:", 30, nullptr, nullptr),
                          new_edit_text(this, kFileId, "File:", 30, nullptr, nullptr)};
  alignLabelledColumn(fields, 2, label, nullptr);
  DialogItem* buttons[] = {create_button(this, kSaveId, "Save Usage", cmd::kTagUsage),
                           new ButtonItem("Update", nullptr, nullptr, kUpdateId, this, false, 0),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 3, fields[1], nullptr, false);
  setDefaultButton(kSaveId);
}

// The directory is cut off before the dot is sought, so a dot in a folder name does no harm:
// "/docs.old/book.v2.sgm" becomes "book.v2.sgm" and then "book.v2.usg".
std::string TagUsageDialog::report_file_name(const char* documentPath) {
  if (!documentPath || !*documentPath) return std::string();
  const char* slash = std::strrchr(documentPath, '/');
  std::string name = slash ? slash + 1 : documentPath;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".usg";
}

// For example, "/out/" and "book.usg  " give "/out/book.usg". Only one trailing slash is removed,
// but every trailing blank is.
std::string TagUsageDialog::join_output_path(const char* directory, const char* file) {
  std::string dir = directory ? directory : "";
  std::string name = file ? file : "";
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (dir.empty()) return name;
  return dir + "/" + name;
}

const char* TagUsageDialog::outputPath() {
  // The joined path is kept in a member because the returned pointer must outlive this call.
  path_ = join_output_path(getItemText(kDirectoryId), getItemText(kFileId));
  return path_.c_str();
}

void TagUsageDialog::fill(DocumentWindowLink* window) {
  Document* document = window ? window->document() : nullptr;
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  list->clearRows();
  const bool withRules = document && document->rules();
  if (withRules) {
    for (const ElementUsage& usage : document->elementUsage()) {
      if (!usage.name || !*usage.name) continue;
      char count[16];
      // The width of 7 lines the counts up on the right; even the longest 32-bit value, 11
      // characters with its sign, fits the buffer.
      std::snprintf(count, sizeof count, "%7d", static_cast<int>(usage.count));
      const char* columns[] = {usage.name, count};
      list->insertRow(columns, 2);
    }
    // window cannot be null here, since withRules requires a document that came from it.
    DocumentObject* object = window->documentObject();
    reportName_ = report_file_name(object ? object->filePath() : nullptr);
    setItemText(kDirectoryId, current_directory().c_str());
    setItemText(kFileId, reportName_.c_str());
  } else {
    setItemText(kDirectoryId, "");
    setItemText(kFileId, "");
  }
  list->refresh();
  setItemEnabled(withRules, kUpdateId);
  setItemEnabled(withRules, kSaveId);
  // Kept even when there was nothing to show, so update does not fill again for the same window.
  // It is only compared, never followed, in this class.
  window_ = window;
}

void TagUsageDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  // Skipping the refill for an unchanged window preserves a directory or file name the user has
  // typed, which fill would overwrite.
  if (flag || window != window_) fill(window);
}

void TagUsageDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kUpdateId) fill(active_document_window());
}
