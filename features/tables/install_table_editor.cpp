#include "features/tables/install_table_editor.h"

#include "features/tables/table_set_hooks.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace {

// Style updates need nothing of the table editor yet.
void style_update(bool) {}

}  // namespace

void install_table_editor() {
  DocViewTableHooks& hooks = doc_view_table_hooks();
  hooks.makeSet = make_table_set;
  hooks.destroySet = destroy_table_set;
  hooks.bodyElement = table_set_body_element;
  hooks.styleUpdate = style_update;
  hooks.writeSet = write_table_set;
  hooks.setSize = table_set_size;
  hooks.readSets = read_table_sets;
}
