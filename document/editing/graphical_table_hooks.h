// The graphical-table editor's services that the document window and the
// table property commands call.  The table editor sits above the command
// layer; it fills these hooks when it starts.  Null hooks do nothing (no
// table object is made), so a command still does its document work.
#pragma once

class CommandContext;
class DocNode;
class GraphicalTable;  // the table editor's object (opaque here)

struct GraphicalTableHooks {
  // A table object bound to the context (a document window); the caller
  // owns it and gives it back through destroy.
  GraphicalTable* (*create)(CommandContext* context) = nullptr;
  void (*destroy)(GraphicalTable* table) = nullptr;
  // Binds the table to the context and to a node of the table.
  void (*bind)(GraphicalTable* table, CommandContext* context, DocNode* node) = nullptr;
  // Refreshes every layout record of the table.
  void (*updateAllFormats)(GraphicalTable* table) = nullptr;
  // Has the view re-format the table.
  void (*redisplay)(GraphicalTable* table) = nullptr;
};

GraphicalTableHooks& graphical_table_hooks();
