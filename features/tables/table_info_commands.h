// The table property commands: cell-properties (81) changes the cell at
// the selection, its column definition and its row; table-properties (82)
// the table body's size and the defaults of the column-definitions and
// rows containers.
//
// Each part that changes is exchanged with a prepared copy (a detached part
// with the same attributes and a layout record, changed as asked): do, undo
// and redo run the same exchange, which also swaps the pair so the next run
// reverses it, then bind the table again at the selection, refill its
// layout records and redisplay it.  The parts out of the tree are the
// command's and go with it.
//
// Values come from script arguments (a text sets, an empty text removes,
// anything else keeps the property) or from the dialog given as the
// object argument: "Edit Row/Column/Cell Properties" for 81, "Table
// Properties" for 82, read through its accessors.  The HTML "Cell
// Properties" and "Row Properties" dialogs issue 81 and 82 too: their
// values set the TD or TH (or the TR) attributes ALIGN, VALIGN, WIDTH,
// HEIGHT, NOWRAP and BGCOLOR in one exchange, each checked against the
// attribute's declared value first (HtmlCellInfoCommand).  Any other
// object is refused.
//
// Refusals: outside a graphical table's cell, "Edit cell info" or "Edit
// Table info" because "the current selection is not contained in a table
// cell".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/window/edit_info_command.h"
#include "features/tables/graphical_table.h"

class CommandRequest;
class DocView;

// One part in the tree and its copy; after a run, the other way round.
struct PartPair {
  DocNode* inTree = nullptr;
  DocNode* copy = nullptr;
};

class TableInfoCommand : public EditInfoCommand {
 public:
  TableInfoCommand(int16_t number, DocView* view);
  ~TableInfoCommand() override;

  void apply() override;
  std::string makeMacroString() override;

  GraphicalTable& table() { return table_; }

 protected:
  // The prepared copy of a part (none for a missing part).
  DocNode* copyOf(DocNode* part);
  // The macro's items after the command name.
  virtual std::vector<std::string> macroItems() = 0;
  void refuse(const char* action);

  DocView* view_;
  GraphicalTable table_;
  // In the order of the exchange.
  std::array<PartPair, 3> pairs_;
};

class EditCellInfoCommand : public TableInfoCommand {
 public:
  static constexpr size_t kItems = 16;
  EditCellInfoCommand(int16_t number, DocView* view);
  void readArguments(CommandRequest& request) override;

 protected:
  std::vector<std::string> macroItems() override;
};

class EditTableInfoCommand : public TableInfoCommand {
 public:
  static constexpr size_t kItems = 12;
  EditTableInfoCommand(int16_t number, DocView* view);
  void readArguments(CommandRequest& request) override;

 protected:
  std::vector<std::string> macroItems() override;
};

// The "Cell Properties" (TD, TH) and "Row Properties" (TR) dialogs' Apply.
class HtmlCellInfoCommand : public TableInfoCommand {
 public:
  HtmlCellInfoCommand(int16_t number, DocView* view);
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

 protected:
  std::vector<std::string> macroItems() override { return {}; }
};

// The factory's part: 81 and 82 with script arguments or a dialog make
// their command (the HTML dialogs' form when the dialog is one of those).
EditCommand* make_table_info_command(int16_t number, DocView& view, CommandRequest& request);
