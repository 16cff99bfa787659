// The Edit Dictionary window (dialog 40): modeless, with a status line that
// names the loaded user dictionary ("Dictionary:  NAME").  It lists the
// dictionary's words in byte order (a case-sensitive, sorted word table
// rebuilt from the engine), and its buttons issue add-dict-word (3),
// delete-dict-word (63) and spell-dlog-load-dict (412) with the window as
// argument.  Add Word asks for a word in the Word field and Delete Word for
// a selected row; the window refuses either with an alert rather than
// issue a command that has nothing to work on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/toolkit/dialog_base.h"

class NameTable;

class EditDictionaryDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 1003;
  static constexpr int32_t kAddId = 1001;
  static constexpr int32_t kDeleteId = 1000;
  static constexpr int32_t kLoadId = 1005;
  static constexpr int32_t kHelpId = 4;
  static constexpr int32_t kWordFieldId = 1004;
  static constexpr int kWordLimit = 31;

  explicit EditDictionaryDialog(win::HWND owner);
  ~EditDictionaryDialog() override;

  // Adds the word (trailing blanks dropped) and, when shown, selects its
  // row in the reloaded list.
  void addWord(const std::string& word);
  // Deletes the word (the selected row's when null); the selection stays
  // on the same place of the list.
  void deleteWord(const std::string* word);
  // Rebuilds the word table from the dictionary and the list from it.
  void reloadWords(bool deselect);
  // The selected row's word, or null.
  const char* selectedWord();
  std::string wordFieldText();
  int wordCount() const;
  // "Dictionary:  NAME" for the dictionary's file name.
  void showDictionaryName(const std::string& name);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void rebuildRows(bool deselect);
  void followSelection();
  void selectRow(int row);

  std::unique_ptr<NameTable> words_;
};

// The dialog once made, else null; made (hidden) when asked for.
EditDictionaryDialog* existing_edit_dictionary_dialog();
EditDictionaryDialog* edit_dictionary_dialog();
void register_edit_dictionary_dialog();
