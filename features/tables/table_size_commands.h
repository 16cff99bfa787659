// The commands that write a table's sizes after a border was dragged in
// the WYSIWYG view, or from a script:
//   set-row-height    HEIGHT on every cell of a row (0 or less removes it)
//   set-column-width  WIDTH, in pixels, on every cell that spans the
//                     resized column or the next one when that changed:
//                     the sum of the widths of the columns it spans
//   set-table-width   WIDTH of the TABLE, in pixels, or as a percentage
//                     of the reference width when WIDTH was one
// Each is one undoable step: the cells (or the TABLE) and their changed
// copies exchange attribute lists, then the table is laid out again.
//
// Arguments: set-row-height takes a script integer (the row at the
// selection) or a RowHeightChange; set-column-width only a
// ColumnWidthChange (a script cancels it); set-table-width a script
// integer (the TABLE at the selection) or a TableWidthChange.  Anything
// else, and a selection outside a row or table, cancels silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/elements/attribute_command.h"

class DocNode;
class ElementNode;
class HtmlView;

class RowHeightCommand : public AttributeCommand {
 public:
  RowHeightCommand(int16_t number, HtmlView* view);
  ~RowHeightCommand() override;

  void readArguments(CommandRequest& request) override;
  // (set-row-height N), 0 when HEIGHT was removed.
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  size_t changedCells() const { return pairs_.size(); }

 protected:
  // The cell's copy with the attribute set (an empty text removes it).
  void pair(DocNode* cell, const char* name, const std::string& value);

  HtmlView* html_;
  // The height, or the width of ColumnWidthCommand.
  std::string size_;
  DocNode* body_ = nullptr;

 private:
  void exchangeAll();

  std::vector<std::pair<ElementNode*, std::unique_ptr<ElementNode>>> pairs_;
};

class ColumnWidthCommand : public RowHeightCommand {
 public:
  ColumnWidthCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;
  // (set-column-width "N"), "0" without a width.
  std::string makeMacroString() override;
};

class TableWidthCommand : public AttributeCommand {
 public:
  TableWidthCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;
  // "(no-command)": a replayed macro does nothing for it.
  std::string makeMacroString() override;

 private:
  HtmlView* html_;
  std::string width_;
};
