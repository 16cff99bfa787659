// ReplaceTextCommand: replaces the selection's text with a text: the paste
// and text commands of plain documents and the replace commands of find,
// spelling, stop words and thesaurus.
//
// A text made only of backspaces (the character 8, the form a macro
// records for them) deletes that many characters through typing requests
// instead, all of them one undo step as the typed run was; a text that
// merely begins with 8 is replaced like any other.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "commands/core/element_command.h"

class UndoHistory;

class ReplaceTextCommand : public ElementCommand {
 public:
  ReplaceTextCommand(int16_t number, RulesCheckedView* view);
  ~ReplaceTextCommand() override;

  // parseArguments, the cursor used up, the rules test (the fragment is
  // made while parsing).
  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;

  // The text, from the script, a string argument, the clipboard, the
  // pointer argument or a dialog's replacement field, by command.
  virtual std::string replacementText(CommandRequest& request);
  virtual void makeFragment(const std::string& text);
  // perform, then the selection: collapsed to its end for 304, 306 and
  // 421; for the find replaces to the end (to the start when the find
  // walker searches backwards); the whole replaced range otherwise.
  virtual void performAndSelect();
  // After 331 or 333 was undone or redone, the proofing walker and its
  // dialog follow the selection.
  virtual void afterReplace(bool undoing);

  int32_t backspaces() const { return backspaces_; }
  const std::string& text() const { return text_; }

 private:
  // One undo or redo exchange inside the change bracket and a busy
  // section; false when it failed (the failure is pending).
  bool exchange(bool undoing);
  // A text of backspaces: one typing request each, their steps kept as
  // this command's own; undone newest first, redone oldest first.  false
  // when it failed (the failure is pending, the group closed).
  bool typeBackspaces();
  void exchangeBackspaces(bool undoing);

  std::string text_;
  std::optional<std::string> macroCopy_;
  int32_t backspaces_ = 0;
  std::unique_ptr<UndoHistory> backspaceSteps_;
};
