// The commands that change one cell's extent: extend (over the cells
// beside it), contract (giving a column or row back as a new empty cell)
// and split (in two, by a new column or row, or by contracting a cell
// that spans more than one).
//
// Extending gathers the content of the absorbed cells, in the order the
// span check lists them, into a fragment of the command's, with one blank
// between two contents that would otherwise run together (the blank
// rule, blank_needed below); the fragment must be pastable at the end of
// the target cell without a question, else the command cancels.  Undo
// moves that content back out and puts the absorbed cells back.
//
// Refusals happen while the arguments are read; the split commands cancel
// silently when the selection is in no cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "features/tables/table_edit_command.h"

class DisplayOptions;
class DocView;
class Document;

// extend-cell-down, -left, -right, -up.
class ResizeCellCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~ResizeCellCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  Document* fragment() const { return fragment_.get(); }

 private:
  void gather(const CellList& cells);
  void extend();
  void finish();

  DocNode* cell_ = nullptr;
  std::unique_ptr<AbsorbedCells> record_;
  std::unique_ptr<Document> fragment_;
  // Where the gathered content goes: the end of the target cell.
  uint32_t end_ = 0;
};

// contract-cell-from-bottom, -left, -right, -top.
class ContractCellCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~ContractCellCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void finish();
  DocNode* cell_ = nullptr;
  std::unique_ptr<AbsorbedCells> record_;
};

// split-cell-column and split-cell-row.
class SplitCellCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~SplitCellCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  bool contractMode() const { return contract_; }

 private:
  bool byColumn() const;
  void split(Document* fragment);
  void extendListed();
  void finish();

  DocNode* cell_ = nullptr;
  bool contract_ = false;
  int32_t boundary_ = 0;
  std::vector<DocNode*> listed_;
  std::unique_ptr<AbsorbedCells> record_;
  std::unique_ptr<Document> fragment_;
};

// The blank rule between the content of one cell and that of the next
// (nodes of the window's document): a blank is needed when the first ends
// with text whose last character is no blank (space, tab, line feed,
// carriage return) or with an inline element, and the second starts with
// such text or such an element.  An empty cell needs none.
bool blank_needed(DocView& view, const DocNode* before, const DocNode* after);
