// InsertTableCommand (insert-table): puts a new graphical table at the end
// of the selection.
//
// The table is built while the arguments are read, in a fragment the
// command owns while the table is not in the document.  Do and redo
// exchange the (empty) place at the saved node and end offset with the
// fragment's content and put the caret in the first cell; undo exchanges
// the table's node back and restores the saved selection.  When the
// permission question turned rules checking off, undo turns it on again
// and redo off again, so that the checking state follows the table.
//
// Script arguments: columns and rows (below 1 become 1), the width and the
// height (length texts), then the six element names in the order body,
// column-definitions container, rows container, column definition, row,
// cell.  An unknown name, a document without rules and a refused
// permission cancel without a message.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/command/edit_command.h"
#include "document/tree/node_path.h"
#include "styles/style_value.h"

class DocNode;
class DocView;
class Document;
class TableElementSet;

// What the Insert Table dialog hands the command as its pointer argument.
class InsertTableChoices {
 public:
  virtual ~InsertTableChoices() = default;
  virtual int32_t columns() const = 0;
  virtual int32_t rows() const = 0;
  virtual StyleValue width() const = 0;
  virtual StyleValue height() const = 0;
  // The chosen set of the window's table element sets.
  virtual const TableElementSet* elementSet() const = 0;
};

class InsertTableCommand : public EditCommand {
 public:
  InsertTableCommand(int16_t number, DocView* view);
  ~InsertTableCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  // (insert-table COLUMNS ROWS "WIDTH" "HEIGHT" "BODY" ... "CELL"), the
  // lengths and names on lines of their own.
  std::string makeMacroString() override;

  Document* fragment() const { return fragment_.get(); }
  DocNode* firstCell() const { return firstCell_; }
  bool rulesTurnedOff() const { return rulesTurnedOff_; }

 private:
  // False: the command is cancelled.
  bool readScript(CommandRequest& request);
  bool readChoices(const InsertTableChoices& choices);
  bool askPermission();
  void build();
  void put();
  void takeBack();

  DocView* view_;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  StyleValue width_;
  StyleValue height_;
  // In the order of the script arguments.
  std::array<std::string, 6> names_;
  std::unique_ptr<TableElementSet> set_;
  std::unique_ptr<Document> fragment_;
  DocNode* firstCell_ = nullptr;
  NodeAddress address_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  bool rulesTurnedOff_ = false;
};
