// CopyCutCommand: copy (47) and cut (50).
//
// The selected range is copied into a new document, which then trades
// places with the application's clipboard document: done, the clipboard
// holds the copy and the command the document it replaced; undone, they
// trade back; redone, again.  Every trade announces the clipboard to the
// system (which asks for the text only when another program reads it).
// Cut also exchanges the selection with the command's empty fragment,
// which removes it, inside the window's edit bracket; the rules are asked
// first (canDelete with the number of cut).  Undo thus brings back both
// the previous clipboard and, for cut, the text.
//
// Copy is undoable but changes no document: its causes-change flag is
// off, so that copying never marks a page unsaved or drives the save
// reminders.  A selection dragged across elements (a span) copies only
// what lies between its places; its cut is SpanCutCommand.
#pragma once

#include "commands/core/element_command.h"

class CopyCutCommand : public ElementCommand {
 public:
  CopyCutCommand(int16_t number, RulesCheckedView* view);
  // Deletes the document the command holds (its copy, or the clipboard
  // document it replaced).
  ~CopyCutCommand() override;

  // The copy of the selection; without a clipboard, or when the copy
  // cannot be made, the command is refused.
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  Document* heldDocument() const { return held_; }

 private:
  // Cut's removal (or its undo), then the clipboard trade.
  void exchange();

  Document* held_ = nullptr;
};

// Trades the document with the application's clipboard document (the one
// it replaced comes back in `held`) and announces the clipboard.
void trade_with_clipboard(Document*& held);
