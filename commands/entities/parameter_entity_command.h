// ParameterEntityCommand: new-, change- and delete-parameter-entity.  A
// parameter entity here carries marked-section keywords (its value: TEMP
// 1, INCLUDE 2, CDATA 4, RCDATA 8, IGNORE 16) and a comment.
//
// Checks fail before anything changes (an error alert, then the silent
// cancel failure).  A change recomputes the effective status of every
// marked section that uses parameter entities; under rules checking a
// document made invalid asks whether to switch checking off, and "Cancel"
// puts the old definition back and refuses.  The document's validated
// flag is saved and cleared by a change, and undo gives back both it and
// rules checking.  A delete hides the entry (its index stays) until the
// command is released done.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/edit_command.h"

class DocView;
class NameDictionary;

class ParameterEntityCommand : public EditCommand {
 public:
  ParameterEntityCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;

 private:
  void check();
  void refuse(const std::string& first, const std::string& second);
  void setNew();
  void putBackOld();
  // The sections' effective statuses and the window's ignored sections.
  void recompute();
  void refresh();

  DocView* view_;
  NameDictionary* dictionary_ = nullptr;
  uint16_t index_ = 0xFFFF;
  std::string name_;
  int32_t value_ = 0;
  std::string comment_;
  std::string oldComment_;
  std::string oldText_;
  bool hadText_ = false;
  int32_t oldValue_ = 0;
  bool rulesOff_ = false;
  bool validated_ = false;
};
