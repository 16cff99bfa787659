// The builder library's URL dialog: edits a link's address and TARGET, or
// an image's source, and asks the program's call-back at each step.
//
// The dialog ("Link URL" or "Image URL") has the field URL, the field
// TARGET (links only), and the buttons "Hotlist...", "Choose File...",
// "Add to Hotlist", OK and Cancel.  The call-back gets a kind, the text of
// the field concerned and the dialog's window (the owner of every dialog
// the program opens from it):
//   kind 0  OK, the URL field is to be accepted   0 accepted; other answers keep the dialog open
//   kind 1  OK, the TARGET field (links only)     the same
//   kind 2  "Hotlist..."                          (answer not used)
//   kind 3  "Choose File..."                      (answer not used)
//   kind 4  "Add to Hotlist", with the URL field  (answer not used)
// While it is open, set_open_url_dialog_text puts a text into its URL
// field (the hotlist and the file chooser answer that way).
#pragma once

#include <cstdint>
#include <string>

#include "gui/builder/builder_library.h"
#include "gui/toolkit/dialog_base.h"
#include "platform/qt/win_types.h"

enum UrlDialogKind : int {
  kUrlCommit = 0,
  kTargetCommit = 1,
  kUrlHotlist = 2,
  kUrlChooseFile = 3,
  kUrlAddToHotlist = 4,
};

class UrlDialog : public DialogBase {
 public:
  static constexpr int32_t kUrlId = 100;
  static constexpr int32_t kTargetId = 101;
  static constexpr int32_t kHotlistId = 102;
  static constexpr int32_t kChooseFileId = 103;
  static constexpr int32_t kAddId = 104;
  static constexpr int32_t kOkId = 1;
  static constexpr int32_t kCancelId = 2;

  UrlDialog(win::HWND owner, const char* url, const char* target, bool image, UrlDialogCallback callback);
  ~UrlDialog() override;

  // After it closed: true when the user confirmed it.
  bool confirmed() const { return confirmed_; }
  void setUrlText(const char* text);

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  int call(int kind, int32_t field);
  // The field's text as the control shows it.
  std::string fieldText(int32_t id);

  UrlDialogCallback callback_;
  bool image_;
  bool confirmed_ = false;
};

// Runs the dialog modally; true when confirmed.
bool run_url_dialog(win::HWND owner, const char* url, const char* target, bool image, UrlDialogCallback callback);
// The URL field of the open URL dialog; nothing when none is open.
void set_open_url_dialog_text(const char* text);
