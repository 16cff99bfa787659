#include "features/tables/install_table_editor.h"

#include "app/shell/table_definitions.h"
#include "commands/caret/table_walk.h"
#include "features/tables/table_set_hooks.h"
#include "features/tables/table_walk_service.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace {

// Style updates need nothing of the table editor yet.
void style_update(bool) {}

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
  table_walk_factory() = make_walker_table_walk;
}
