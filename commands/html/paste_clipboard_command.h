// PasteClipboardCommand: the paste family of HTML windows: copy-from (48),
// *drop-files (76), paste (304), paste-string (306),
// paste-string-keep-selection (307), replace-with (336),
// replace-with-then-find (337) and *replacing-all-with* (338).
//
// It is the document window's paste (PasteCommand) with a companion, the
// fix-up (PasteFixupCommand), which runs first and makes room where the
// rules would refuse the paste; the companion does the rules' work, so the
// command's own rules test allows.  Its fragment: for paste a private copy
// of the clipboard document in the page's rules; for *drop-files the
// dropped document, pasted at the drop's place (refused for scripts); for
// the others as PasteCommand reads them.
//
// After pasting: images are reloaded and applet boxes refreshed, stray
// table cells in what was pasted are wrapped and tables that are not yet
// graphical tables are rebuilt as such (both through the table editor's
// hooks); when the content was wrapped (below) the caret goes to the end
// of the wrapper.  All of it is one update of the window; a failure
// inside closes the brackets, undoes what the companion did, and travels
// on.  Undo is the paste's undo, then the companion's; redo the
// companion's, then the paste's.
//
// Without a companion (PasteStringCommand, or when making one failed) the
// command asks the rules itself: for *drop-files, insert-pdo and paste a
// refused paste is tried wrapped in P, then in LI (the first the window
// may insert at the selection and that could hold the whole content); the
// content is wrapped in it.  Without a wrapper that fits: a beep and the
// paste is refused.
#pragma once

#include <memory>

#include "commands/clipboard/paste_command.h"

class DocView;
class PasteFixupCommand;

class PasteClipboardCommand : public PasteCommand {
 public:
  PasteClipboardCommand(int16_t number, DocView* view);
  ~PasteClipboardCommand() override;

  void parseArguments(CommandRequest& request) override;
  void takeFragment(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  bool wrapped() const { return wrapped_; }
  bool hasCompanion() const { return fixup_ != nullptr; }

 protected:
  // `withFixup` false: no companion.
  PasteClipboardCommand(int16_t number, DocView* view, bool withFixup);

 private:
  // The rules test of a command without companion, with the wrap step.
  int permissionWithWrap();
  // What follows the paste itself in doIt.
  void afterPaste();
  void tidyPastedRange();
  void placeCaretAfterWrap();

  DocView* window_;
  std::unique_ptr<PasteFixupCommand> fixup_;
  std::unique_ptr<DocLocation> dropPlace_;
  bool wrapped_ = false;
};
