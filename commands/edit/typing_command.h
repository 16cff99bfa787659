// TypingCommand: one typing run as one undoable step and one macro form.
//
// The first typed character makes the command.  Its do clears a selection,
// splits on Enter or joins on a backspace at an element boundary (those
// requests go to the window and land in the command's own history, a
// command group), then opens the document's typing run, into which the
// window puts this and every following character until the run ends.
// The run's text is taken when it ends (finishRun).
//
// Undo exchanges the typed text out and the characters the run erased from
// before it back in, then undoes the group's commands; redo the reverse.
//
// The macro form: a run that erased older characters (or joined at a
// boundary, and one for a selection it cleared) as (text "\b..."), and
// then, when it also typed text, the text as (text "..."), so that
// replaying both gives the same document.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/command_group.h"
#include "document/tree/doc_location.h"
#include "views/window/typing_run_client.h"

class DocView;

class TypingCommand : public CommandGroup, public TypingRunClient {
 public:
  TypingCommand(int16_t number, DocView* view);
  ~TypingCommand() override;

  // The character (a tab for insert-tab), the Control state and two
  // copies of the window's selection.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  bool needsBusy() override { return false; }
  std::string makeMacroString() override;
  const char* commandName() override { return "text"; }

  // ---- TypingRunClient ----
  bool backspacesOnly() const override { return backspacesOnly_; }
  bool whiteSpaceOnly() const override { return whiteSpaceOnly_; }
  void appendChar(char character) override { deleted_ += character; }
  void finishRun(DocNode* node, uint32_t start, uint32_t count) override;

  // Reports read-only content at the selection as an error alert.
  void reportReadOnly();

  char character() const { return character_; }
  // The erased older characters in document order once the run ended.
  const std::string& deletedText() const { return deleted_; }
  const std::string& runText() const { return runText_; }
  bool intoRun() const { return intoRun_; }
  bool boundaryBackspace() const { return boundaryBackspace_; }
  DocView* view() const { return view_; }

 private:
  // Steps 2 to 7 of the do (inside the caller's frame and group).
  void prepare();
  // The backspace rules at an element boundary.
  void backspaceAtBoundary();
  // Sends a request to the window; true when it was handled.
  bool send(CommandRequest& request);
  // Clears the selection as a step of the group; false when refused.
  bool clearSelection();
  // Undoes what the group did so far, puts the selection back and raises
  // the cancel failure.
  [[noreturn]] void abandon(bool beep);
  void followSelection() { working_.assignFields(viewSelection()); }
  const DocLocation& viewSelection() const;
  bool writableAt(const DocLocation& location) const;
  // The `length` characters at the working start leave the document and
  // `text` comes in their place, through a fragment document.
  void exchangeText(uint32_t length, const std::string& text);

  DocView* view_;
  char character_ = 0;
  std::string deleted_;
  DocLocation startSelection_;
  DocLocation working_;
  std::string runText_;
  bool whiteSpaceOnly_ = false;
  bool backspacesOnly_ = false;
  bool intoRun_ = true;
  bool control_ = false;
  bool boundaryBackspace_ = false;
  bool groupOpen_ = false;
  bool clearedSelection_ = false;
};
