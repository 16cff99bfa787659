#include "features/tables/install_table_editor.h"

#include <memory>
#include <optional>

#include "app/shell/table_definitions.h"
#include "commands/caret/table_walk.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "features/tables/graphical_table.h"
#include "features/tables/html_table_commands.h"
#include "features/tables/table_border_service.h"
#include "features/tables/table_command_factory.h"
#include "features/tables/table_editing_dialogs.h"
#include "features/tables/table_repair.h"
#include "features/tables/table_set_hooks.h"
#include "features/tables/table_walk_service.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"
#include "views/layout/unbreakable_width.h"
#include "views/window/table_border_hooks.h"

namespace {

// Style updates need nothing of the table editor yet.
void style_update(bool) {}

// The walker a refresh walk keeps from cell to cell: the walk meets a
// table's cells in order, so each one is reached from the one before
// rather than from the first row (which made a long table's cells cost the
// square of its rows).
struct KeptCellWalker : TablePartWalk {
  KeptCellWalker(DocView& view, DocNode* cell) : table(&view, cell) {}
  GraphicalTable table;
};

// The walker at the cell, kept for the rest of the walk when one runs.
GraphicalTable* walker_at_cell(DocView& view, DocNode* cell, std::optional<GraphicalTable>& own) {
  std::unique_ptr<TablePartWalk>* kept = table_part_walk(view);
  if (!kept) {
    own.emplace(&view, cell);
    return own->gotoCell(cell) ? &*own : nullptr;
  }
  auto* walker = dynamic_cast<KeptCellWalker*>(kept->get());
  if (walker && walker->table.body() == view.findTableBody(cell))
    return walker->table.gotoCellOnward(cell) ? &walker->table : nullptr;
  walker = new KeptCellWalker(view, cell);
  kept->reset(walker);
  return walker->table.gotoCell(cell) ? &walker->table : nullptr;
}

// A part's record filled again from its attributes; a cell's grid place
// from where the walker finds it.
void relayout_part(DocView& view, DocNode* node, int role) {
  if (role != static_cast<int>(TableRole::Cell)) return GraphicalTable(&view, node).updateFormat(node);
  std::optional<GraphicalTable> own;
  if (GraphicalTable* table = walker_at_cell(view, node, own)) table->updateCellFormat(node, nullptr, true);
}

// What a cell's node needs of its column, measured as the window's layout
// draws it.
int32_t unbreakable_width_in(DocView* view, DocNode* node) {
  FormatStack* formats = view ? view->formatStack(0) : nullptr;
  return formats ? unbreakable_width(*formats, node) : 0;
}

int32_t natural_width_in(DocView* view, DocNode* cell) {
  FormatStack* formats = view ? view->formatStack(0) : nullptr;
  return formats ? natural_width(*formats, cell) : 0;
}

bool is_graphical_table(DocView& view, DocNode* table) { return GraphicalTable(&view, table).isGraphical(); }

// The other form of the table: a graphical one as plain elements, a plain
// one, once it validates (reporting the fault when asked to), as table
// parts.  An invalid table is never made graphical.
Document* copy_table(DocView& view, DocNode* node, bool raise) {
  GraphicalTable table(&view, node);
  if (table.isGraphical()) return table.copyToFragment();
  if (!table.validate(raise)) return nullptr;
  return table.copyTable();
}

void size_to_parent(DocView& view, DocNode* node) { GraphicalTable(&view, node).layoutColumns(node); }

// Stray rows in the node and below it, as a paste or a decoration leaves
// them.
void wrap_stray_cells(DocView& view, DocNode* node) {
  for (DocNode* n = node; n;) {
    DocNode* wrapped = wrapStrayRows(view, n);
    // Rows of the node itself went into a new body around it.
    if (n == node && wrapped != n) return;
    n = wrapped->nextInTreeWithin(node);
  }
}

bool repair_document_tables(HtmlView& window) { return repairDocumentTables(window); }
void repair_table(HtmlView& window, DocNode* node) { repairTable(window, node); }

}  // namespace

void install_table_editor() {
  // The product's HTML tables: the rules give all four bodies NVTABLE
  // "TBLBODY".  Adding a kept definition again changes nothing.
  for (const char* body : {"NVTBODY", "TBODY", "THEAD", "TFOOT"})
    add_table_definition({body, "COLDEFS", "COLDEF", "ROWS", "TR", "TD"});
  DocViewTableHooks& hooks = doc_view_table_hooks();
  hooks.makeSets = make_table_sets;
  hooks.makeSet = make_table_set;
  hooks.destroySet = destroy_table_set;
  hooks.bodyElement = table_set_body_element;
  hooks.styleUpdate = style_update;
  hooks.writeSet = write_table_set;
  hooks.setSize = table_set_size;
  hooks.readSets = read_table_sets;
  hooks.firstCell = table_first_cell;
  hooks.relayoutPart = relayout_part;
  hooks.isGraphicalTable = is_graphical_table;
  hooks.sizeToParent = size_to_parent;
  GraphicalTable::minimumWidth() = unbreakable_width_in;
  GraphicalTable::naturalWidth() = natural_width_in;
  table_border_hooks().columnBorderAt = table_column_border;
  table_border_hooks().rowBorderAt = table_row_border;
  table_walk_factory() = make_walker_table_walk;
  install_html_table_commands();
  register_table_dialogs();
}

void install_table_conversion() {
  install_table_editor();
  doc_view_table_hooks().copyTable = copy_table;
  doc_view_table_hooks().wrapStrayCells = wrap_stray_cells;
  html_view_hooks().repairDocumentTables = repair_document_tables;
  html_view_hooks().repairTable = repair_table;
}

void install_table_commands() {
  install_table_conversion();
  dispatcher_slots().table = table_command_factory;
  dispatcher_slots().tableServes = table_command_serves;
}
