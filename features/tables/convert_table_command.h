// ConvertTableCommand (convert-table-format): switches the table at the
// selection between its plain and graphical forms.
//
// Do, undo and redo run one toggle.  The first run has the window convert
// the table (an HTML window repairs it first), which leaves the other form
// in the command's fragment; every later run exchanges the table's skeleton
// in the document with the fragment's, so the fragment always holds
// the form not shown.  Every run leaves the cell contents in the document:
// they move into the cells of the form that comes in.
//
// The raise flag decides what an invalid table does on the first run: a
// request made by a person (a menu, a key) shows the validation message
// and selects the fault; a script's request, and the window's own (the
// conversion of every table as a page opens), cancel without a message.
// The window's own request carries the boolean argument true: that
// conversion is part of opening the page and is not undoable.
#pragma once

#include <cstdint>
#include <memory>

#include "document/command/edit_command.h"
#include "document/tree/node_path.h"

class DocNode;
class DocView;
class Document;

class ConvertTableCommand : public EditCommand {
 public:
  ConvertTableCommand(int16_t number, DocView* view);
  ~ConvertTableCommand() override;

  // A script's cursor must be used up; the table is the body around the
  // selection (none: the refusal below).
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  DocNode* table() const { return table_; }
  bool raises() const { return raise_; }

 private:
  void toggle();
  void exchange();
  void placeSelection();

  DocView* view_;
  DocNode* table_ = nullptr;
  std::unique_ptr<Document> other_;
  NodeAddress address_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  bool raise_ = false;
};

// "Could not convert to or from a table because the current selection is
// not contained in a table element."
void raise_not_in_table();
