// SkipOverBlankCommand: skip-over-blank (409).  A blank typed just before
// a blank is not typed: the caret steps over the blank instead.  When
// that blank lies in another element (after the end of a B, or at the
// start of the next one), it is moved to where the caret stood and the
// caret stands after it, as if it had been typed there: what is typed
// next goes on in the same element.
//
// Its macro form is typing the character, "(text \" \")", so a replay goes
// through the same typing rules.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"
#include "document/tree/doc_location.h"

class HtmlView;

class SkipOverBlankCommand : public EditCommand {
 public:
  SkipOverBlankCommand(int16_t number, HtmlView* view);
  ~SkipOverBlankCommand() override;

  // Refused (the cancel failure) when no blank follows the caret.
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  // Moves the blank to the kept caret, or back to its own place.
  void moveBlank(bool back);

  HtmlView* view_;
  DocLocation kept_;   // the caret when the command was made
  DocLocation from_;   // the blank's own place, when it is moved
  DocLocation after_;  // the caret after the blank
  char character_ = ' ';
  bool moved_ = false;
};
