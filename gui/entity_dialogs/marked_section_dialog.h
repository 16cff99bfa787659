// MarkedSectionDialog: "Marked Section Parameters" (registry dialog 16,
// modeless, with a status label).  In insert mode button 107 "Insert"
// issues insert-marked-section (222); in change mode it is labelled
// "Change" and issues change-ms-parameters (21) itself, with the dialog's
// choice as pointer argument through the dispatcher context.  Both
// commands read statusFlags, selectedEntityCount and selectedEntityIds.
//
// Items: list 104 of the document's parameter entities that have a value
// (name, status keyword), several may be selected; toggle 109 "Ignore
// Contents" (value 1) and "Mark as Temporary" (value 2); choice 102 of
// the special contents (none, CDATA, RCDATA).
//
// The status flags (TEMP 1, INCLUDE 2, CDATA 4, RCDATA 8, IGNORE 16) are
// what the toggle and the choice set; the entity flags are INCLUDE plus
// the values of the selected entities.  The status label shows the result
// line of both together (see resultLine).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/command/dialog_choices.h"
#include "gui/toolkit/dialog_base.h"

class DocNode;
class DocumentWindowLink;
class NameDictionary;

class MarkedSectionDialog : public DialogBase, public MarkedSectionChoice {
 public:
  static constexpr int32_t kChoiceId = 102;
  static constexpr int32_t kListId = 104;
  static constexpr int32_t kButtonId = 107;
  static constexpr int32_t kToggleId = 109;

  explicit MarkedSectionDialog(win::HWND owner);

  // Set before showing: insert mode (true) or change mode.
  void setInsertMode(bool insert) { insert_ = insert; }
  bool insertMode() const { return insert_; }

  // ---- what the marked-section commands read ----
  uint16_t statusFlags() override { return status_ & 0x1f; }
  int selectedEntityCount() override;
  // Looked up by the selected rows' names in the dictionary.
  const uint16_t* selectedEntityIds() override;

  // "RESULT PARAMETERS:  " and a blank, the keyword of the flags, "TEMP"
  // when TEMP is set, and ten blanks.
  static std::string result_line(uint16_t flags);
  uint16_t entityFlags() const { return entityFlags_; }

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void fill(DocumentWindowLink* window);
  void showResult();
  void recomputeEntityFlags();
  std::vector<uint16_t> selectedIds();

  bool insert_ = true;
  uint16_t status_;
  uint16_t entityFlags_;
  NameDictionary* dictionary_ = nullptr;
  uint32_t dictionaryChanges_ = 0;
  DocNode* lastNode_ = nullptr;
  std::vector<uint16_t> ids_;
};
