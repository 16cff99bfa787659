// The two auxiliary dialogs of Edit Styles that pick element names of the
// active document's rules:
//
//   SelectElementDialog  63  list 101 of the element names; Select (102,
//                            *int-cr7*) hands the chosen name to Edit
//                            Styles as its element and closes
//   EditParentsDialog    64  builds the Ancestors text: Insert Selection
//                            (102), "Insert *" (103) and "Insert ," (104)
//                            put text into Parents (111) where Where to
//                            insert (107) says; Done (112, *int-cr9*)
//                            checks the text and hands it to Edit Styles
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"

class EditableRules;

// The rules the element lists show: the active window's; none without.
const EditableRules* active_element_rules();

// Fills the list with every element name of the rules in index order and
// chooses the first row.
void fill_element_names(DialogBase& dialog, int32_t listId, const EditableRules* rules);

class SelectElementDialog : public DialogBase {
 public:
  static constexpr int32_t kNamesId = 101;
  static constexpr int32_t kSelectId = 102;

  explicit SelectElementDialog(win::HWND owner);

  std::string selectedName();
  void update(int flag) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
};

// What is wrong with a Parents text: nothing, an item that is neither "*"
// nor a listed element name, or two items without a separator; `start`
// and `end` mark the offending part.
struct ParentsCheck {
  enum Fault { kNone, kBadItem, kMissingSeparator } fault = kNone;
  size_t start = 0;
  size_t end = 0;
};
ParentsCheck check_parents_text(const std::string& text, const std::vector<std::string>& names);

class EditParentsDialog : public DialogBase {
 public:
  static constexpr int32_t kNamesId = 101;
  static constexpr int32_t kInsertSelectionId = 102;
  static constexpr int32_t kInsertStarId = 103;
  static constexpr int32_t kInsertCommaId = 104;
  static constexpr int32_t kIncludeBeforeId = 105;
  static constexpr int32_t kIncludeAfterId = 106;
  static constexpr int32_t kWhereId = 107;
  static constexpr int32_t kParentsId = 111;
  static constexpr int32_t kDoneId = 112;
  static constexpr int32_t kSeparatorLabelId = 113;
  enum Where { kPrepend = 0, kAppend = 1, kCursor = 2, kReplaceAll = 3 };

  explicit EditParentsDialog(win::HWND owner);

  std::string parentsText();
  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void insert(const std::string& text);
};
