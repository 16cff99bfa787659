// EditTableCommand (edit-table): applies the Table Properties page's record
// to the table at the selection as one undoable step.
//
// The record read afresh for the window tells which fields the user
// changed.  Changed column values go to every cell that starts in the
// selection's column, changed row values to every cell of its row, changed
// cell values to its cell, changed table values to the TABLE; a changed
// element name (TD or TH) makes the cells new cells of that element that
// keep their attributes and content.  An empty value removes the
// attribute.  The caption's alignment is shown, not applied.  Without the
// record, outside a TABLE, without a record for the window or when
// nothing changed the command is cancelled silently.
#pragma once

#include <cstdint>

#include "features/tables/node_replace_command.h"

class HtmlView;

class EditTableCommand : public NodeReplaceCommand {
 public:
  EditTableCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;

 private:
  HtmlView* html_;
};
