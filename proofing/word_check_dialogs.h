// The Check Spelling (dialog 39) and Check Stop Words (dialog 42) windows:
// modeless, with a status line.  Each shows the word its command found,
// the engine's suggestions (spelling) or the stop lists' alternatives (stop
// words) in its list, and the Replace-with field the replace commands read;
// its buttons issue their commands with the dialog as argument.
//
// Replace is enabled only while there is a word to replace and the
// selection is not in read-only content; Add to Dictionary and Ignore only
// for a word of at most 31 characters.  Selecting a row puts its text into
// the Replace-with field.  Cancel hides the dialog, which is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/toolkit/dialog_base.h"
#include "proofing/word_check_dialog.h"

class CheckWordsDialog : public DialogBase, public WordCheckDialog {
 public:
  // Ids shared by both dialogs.
  static constexpr int32_t kNextId = 1001;
  static constexpr int32_t kReplaceId = 1000;
  static constexpr int32_t kSetRestrictionId = 1002;
  static constexpr int kWordLimit = 31;

  CheckWordsDialog(win::HWND owner, bool stopWords);
  ~CheckWordsDialog() override;

  // WordCheckDialog.
  void showWord(SpellWalker& walker) override;
  const std::string* currentWord() const override { return current_ ? &*current_ : nullptr; }
  bool isRestrictChecked() const override;
  void setRestrictChecked(bool on) override;
  bool isVisible() const override { return DialogBase::isVisible(); }
  void showFresh() override;
  void showNothing(bool outside) override;
  void showChecking() override;
  void showRestrictionSet() override;
  std::string replacementText() const override;

  // DialogBase.
  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  void windowDocumentGoing(DocumentWindowLink* window) override;

  int32_t listId() const { return stopWords_ ? 1005 : 1007; }
  int32_t restrictId() const { return stopWords_ ? 1006 : 1009; }
  int32_t replaceFieldId() const { return stopWords_ ? 1004 : 1008; }
  static constexpr int32_t kAddToDictionaryId = 1004;  // spelling only
  static constexpr int32_t kIgnoreId = 1005;           // spelling only
  static constexpr int32_t kHelpId = 4;

 private:
  void clear();
  void applyReplaceRule();
  void enableWordButtons(bool on);
  void fillList();

  bool stopWords_;
  SpellWalker* walker_ = nullptr;
  std::optional<std::string> current_;
  std::optional<std::string> previous_;
  bool tooLong_ = false;
  bool canReplace_ = false;
};

DialogBase* new_check_spelling_dialog(win::HWND owner);
DialogBase* new_check_stop_words_dialog(win::HWND owner);
// Registers dialogs 39 and 42 and lets the commands make them.
void register_word_check_dialogs();
