// The commands that insert, delete and move whole rows and columns of the
// graphical table at the selection.
//
// Every refusal is raised while the arguments are read, before anything
// changes: no cell at the selection, a table of one row or column, the
// edge reached, or a cell spanning across the row or column that would
// move or go (the span check's refusal, naming the action).  Undo puts
// back the fragments the command kept and the selection it had.
//
// Script arguments: delete-column takes an optional 1-based column (one
// outside the table means the selection's column); the insert commands
// an optional count (else the request's typed integer; below 1 is 1), the
// column inserts also a cell element name, in either order.  Macro texts
// record the count when it is above 1, never the element name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/tables/table_edit_command.h"

class Document;

class DeleteRowCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~DeleteRowCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void remove();
  int32_t row_ = 0;
  std::unique_ptr<Document> fragment_;
};

// move-row-up and move-row-down.
class MoveRowCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void move(int32_t from, int32_t to);
  int32_t from_ = 0;
  int32_t to_ = 0;
};

// insert-row-above and insert-row-below.
class InsertRowCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~InsertRowCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;

  int32_t count() const { return count_; }

 private:
  void selectNewRow();
  int32_t index_ = 0;
  bool above_ = false;
  int32_t count_ = 1;
  std::vector<std::unique_ptr<Document>> slots_;
};

class DeleteColumnCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~DeleteColumnCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void remove();
  int32_t column_ = 0;
  int32_t row_ = 0;
  std::unique_ptr<Document> fragment_;
};

// move-column-left and move-column-right.
class MoveColumnCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void move(int32_t from, int32_t to);
  int32_t from_ = 0;
  int32_t to_ = 0;
};

// insert-column-left and insert-column-right.
class InsertColumnCommand : public TableEditCommand {
 public:
  using TableEditCommand::TableEditCommand;
  ~InsertColumnCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;

  int32_t count() const { return count_; }

 private:
  bool readScript(CommandRequest& request);
  void selectNewColumn();
  int32_t index_ = 0;
  int32_t row_ = 0;
  bool before_ = false;
  int32_t count_ = 1;
  std::string element_;
  std::vector<std::unique_ptr<Document>> slots_;
};

// The count of an insert: the typed integer argument, else 1.
int32_t typed_count(const CommandRequest& request);
