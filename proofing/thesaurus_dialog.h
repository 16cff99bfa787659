// The Thesaurus window (dialog 43): modeless, with a status line.  It looks
// its word up in the engine's thesaurus, keeps every meaning the engine
// gives (at most the engine's 50) as strings, and shows one meaning at a
// time: its header over five lines and the words of the chosen relation
// in the list.  A list row fills the Replace-with field, which the
// replace-thesaurus request (334) reads; "Get Word" issues thesaurus (422).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"
#include "proofing/engine/thesaurus_entries.h"

// The five meaning labels' texts for a header: the first part (through the
// first run of two or more blanks) and then lines of at most 50 characters
// cut at blanks.  What does not fit the four further labels goes into the
// last, cut at a blank and ended with "..." so that it fits too.
std::array<std::string, 5> thesaurus_meaning_lines(const std::string& header);

class ThesaurusDialog : public DialogBase {
 public:
  static constexpr int32_t kWordLabelId = 1015;
  static constexpr int32_t kFirstLineId = 1009;
  static constexpr int32_t kRelationId = 1005;
  static constexpr int32_t kListId = 1007;
  static constexpr int32_t kCountId = 1016;
  static constexpr int32_t kNextId = 1002;
  static constexpr int32_t kPreviousId = 1001;
  static constexpr int32_t kGetWordId = 1003;
  static constexpr int32_t kReplaceId = 1000;
  static constexpr int32_t kHelpId = 4;
  static constexpr int32_t kReplaceFieldId = 1008;
  static constexpr int kWordLimit = 31;

  explicit ThesaurusDialog(win::HWND owner);
  ~ThesaurusDialog() override;

  // Keeps the text to look up (empty: no word).
  void setWord(const std::string& text);
  const std::string& word() const { return word_; }
  int meaningCount() const { return static_cast<int>(meanings_.size()); }
  int currentMeaning() const { return current_; }
  std::string replacementText() const;
  // Looks the word up and shows its first meaning (the empty state without
  // a word).  The command asks for it once the window is shown, so that an
  // engine failure reaches the command and not the window's set-up.
  void showFresh();
  // The empty state with the status text and a beep.
  void showEmpty(const char* status);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  struct Meaning {
    std::string header;
    std::vector<std::string> lists[kThesaurusLists];
  };

  void lookUp();
  void showMeaning(int n);
  void fillLines(const std::string& header);
  void fillList();
  void showCount();
  void enableMeaningButtons();
  void applyReplaceRule();

  std::string word_;
  std::vector<Meaning> meanings_;
  int current_ = 0;
};

// The dialog once made, else null; made (hidden) when asked for.
ThesaurusDialog* existing_thesaurus_dialog();
ThesaurusDialog* thesaurus_dialog();
void register_thesaurus_dialog();
