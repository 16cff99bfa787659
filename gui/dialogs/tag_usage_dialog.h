// TagUsageDialog: "Tag Usage" (registry dialog 11, modeless).  List 100
// shows every named element of the active document's rules with its use
// count ("%7d"); fields 103 "Directory:" and 104 "File:" propose where the
// report goes: the current folder and the document's file name with its
// extension replaced by ".usg".  Button 101 "Save Usage" issues tag-usage
// (419), which reads outputPath; 105 "Update" refills without closing.
//
// outputPath joins the directory (one trailing "/" removed) and the file
// name (trailing blanks removed) with "/"; an empty directory answers the
// file name alone, relative to the current folder, never a path at the
// root of the file system.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class DocumentWindowLink;

class TagUsageDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 100;
  static constexpr int32_t kSaveId = 101;
  static constexpr int32_t kLabelId = 102;
  static constexpr int32_t kDirectoryId = 103;
  static constexpr int32_t kFileId = 104;
  static constexpr int32_t kUpdateId = 105;

  explicit TagUsageDialog(win::HWND owner);

  // The report path (see above); lives until the next call.
  const char* outputPath();
  static std::string join_output_path(const char* directory, const char* file);
  // The document path's file name with everything from its last "." on
  // replaced by ".usg"; empty for an empty path.
  static std::string report_file_name(const char* documentPath);
  const std::string& reportFileName() const { return reportName_; }

  void update(int flag) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void fill(DocumentWindowLink* window);

  std::string reportName_;
  DocumentWindowLink* window_ = nullptr;
  std::string path_;
};
