// The graphical-table editor's services that the document window calls:
// the element sets of the configured table definitions, the table walkers
// that lay a table part out again, the copy of a table into a fragment and
// the sizing of a table to its parent.  The table editor sits above the
// views; it fills these hooks when it starts.  Until then no set is made
// and every table re-layout does nothing.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

class DocNode;
class DocView;
class Document;
class ObjectStream;
class TableElementSet;  // the table editor's object (opaque here)

struct DocViewTableHooks {
  // A set for each configured definition whose six role names are all
  // elements of the document's rules; the window owns them and gives them
  // back through destroySet.
  std::vector<TableElementSet*> (*makeSets)(Document& document) = nullptr;
  // The set of one definition (its six role element names) for the
  // document's rules; null when not all six are elements there.
  TableElementSet* (*makeSet)(Document& document, const std::array<std::string, 6>& names) = nullptr;
  void (*destroySet)(TableElementSet* set) = nullptr;
  // The element id of the set's table body.
  int (*bodyElement)(const TableElementSet* set) = nullptr;
  // Lays a table-part node out again through a walker for its role (a
  // cell through its own cell update).
  void (*relayoutPart)(DocView& view, DocNode* node, int role) = nullptr;
  // The graphical-table test of the table's walker.
  bool (*isGraphicalTable)(DocView& view, DocNode* table) = nullptr;
  // Copies the table at the node into a fragment (null: none), after a
  // structure check when asked; may raise.
  Document* (*copyTable)(DocView& view, DocNode* node, bool validate) = nullptr;
  // Lays a column-definitions container out again for its parent's width.
  void (*sizeToParent)(DocView& view, DocNode* node) = nullptr;
  // Wraps table cells standing outside a row (in the node or below it) in
  // the table structure they need, as a paste leaves them.
  void (*wrapStrayCells)(DocView& view, DocNode* node) = nullptr;
  // The first cell of the first row of a table body or wrapper (null:
  // none), where a walk over the table's cells starts.
  DocNode* (*firstCell)(DocView& view, DocNode* body) = nullptr;
  // Told when a style update starts (true) and ends (false).
  void (*styleUpdate)(bool running) = nullptr;
  // The stored form of one set in the window-state record, and its size.
  void (*writeSet)(ObjectStream& stream, TableElementSet* set) = nullptr;
  uint32_t (*setSize)(ObjectStream& stream, TableElementSet* set) = nullptr;
  // Reads `count` stored sets for the document's rules and appends those
  // whose names the rules all have; false after raising the file-format
  // failure, with nothing appended.  Without it a record holding sets is
  // refused.
  bool (*readSets)(ObjectStream& stream, Document& document, uint32_t count,
                   std::vector<TableElementSet*>& sets) = nullptr;
};

DocViewTableHooks& doc_view_table_hooks();

// What the table editor keeps from one table part to the next while a
// window's refresh walk runs: opaque to the window.
class TablePartWalk {
 public:
  virtual ~TablePartWalk() = default;
};

// While a refresh walk of the window runs, the tree's parts stand still
// but for affixes, and its table parts come in document order: the slot
// where relayoutPart may keep what it needs between them.  Null outside a
// walk; the outermost walk's end deletes what was kept.
std::unique_ptr<TablePartWalk>* table_part_walk(const DocView& view);
