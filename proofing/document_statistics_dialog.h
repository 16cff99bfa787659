// DocumentStatisticsDialog: "Document Statistics" (registry dialog 45,
// modeless and pinned, so that "Update" leaves it open).  Two columns of
// labels: the captions, and beside them the active document's files, its
// document type, the spelling settings in use and the statistics walk's
// counts.  "Update" issues statistics (73), which shows the dialog with a
// fresh count; the dialog also recounts when the active window changed.
#pragma once

#include <cstdint>

#include "gui/toolkit/dialog_base.h"

class DocumentWindowLink;

class DocumentStatisticsDialog : public DialogBase {
 public:
  static constexpr int32_t kUpdateId = 1000;

  explicit DocumentStatisticsDialog(win::HWND owner);

  void update(int flag) override;

 private:
  void fill(DocumentWindowLink* window);

  DocumentWindowLink* window_ = nullptr;
};

DialogBase* new_document_statistics_dialog(win::HWND owner);
