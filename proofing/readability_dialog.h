// ReadabilityDialog: "Readability" (registry dialog 46, modeless and
// pinned).  Five fields in one labelled column: the words and sentences of
// the active window's selection (the whole document when the selection is
// empty), the syllables per word, the words per sentence and the reading
// grade; the status line says which was measured.  "Update" issues
// readability (319), which shows the dialog with a fresh count.
#pragma once

#include <cstdint>

#include "gui/toolkit/dialog_base.h"

class DocumentWindowLink;

class ReadabilityDialog : public DialogBase {
 public:
  static constexpr int32_t kUpdateId = 1000;
  static constexpr int32_t kSyllablesPerWordId = 1001;
  static constexpr int32_t kWordsPerSentenceId = 1002;
  static constexpr int32_t kGradeId = 1003;
  static constexpr int32_t kWordsId = 1004;
  static constexpr int32_t kSentencesId = 1005;

  explicit ReadabilityDialog(win::HWND owner);

  void update(int flag) override;

 private:
  void fill(DocumentWindowLink* window);

  DocumentWindowLink* window_ = nullptr;
};

DialogBase* new_readability_dialog(win::HWND owner);
