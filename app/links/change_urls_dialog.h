// ChangeUrlsDialog: "Find and Replace URLs", the modeless dialog of
// www-publish.  Field 100 holds the beginning of the URLs to find, field
// 101 what replaces it; both start from the settings publish_change_from
// and publish_change_to.  "Find Next" issues find-url with the From text,
// "Replace" and "Replace All" issue replace-url and replace-all-url with
// the dialog as argument (the commands read fromText and toText); each
// goes to the head of the command chain, the active document window.
// None of them closes the dialog.  Cancel hides it; the dialog is made on
// first use and kept, so the fields keep what was typed between showings.
#pragma once

#include <cstdint>
#include <string>

#include "commands/html/url_commands.h"
#include "gui/toolkit/dialog_base.h"

class ChangeUrlsDialog : public DialogBase, public UrlChangeTexts {
 public:
  static constexpr int32_t kFromId = 100;
  static constexpr int32_t kToId = 101;
  static constexpr int32_t kFindNextId = 102;
  static constexpr int32_t kReplaceId = 103;
  static constexpr int32_t kReplaceAllId = 104;
  static constexpr int32_t kHelpId = 4;
  static constexpr int kHelpContext = 10;

  explicit ChangeUrlsDialog(win::HWND owner);

  std::string fromText() override;
  std::string toText() override;

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
};

// Makes the dialog on the first call that shows it; then shows or hides
// the one dialog.
void show_change_urls_dialog(bool show);
// The dialog when it was made (none before the first showing).
ChangeUrlsDialog* change_urls_dialog();
