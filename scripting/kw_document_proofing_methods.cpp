// The spelling ranges and the table conversion of a script document
// window.
#include <string>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/spell_walker_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_document_methods.h"
#include "scripting/sgmlprim_module.h"
#include "views/docwindow/doc_view_table_hooks.h"

namespace kw_methods {

namespace {

// Switches the window's spell walker to the mode; with a restriction in
// that mode the window's selection becomes it, through the window's own
// set-selection (so the script's hook hears of it).
Cell* select_constraint(void* object, bool stopWords) {
  DocView& view = view_of(object);
  SpellWalkerLink* walker = view.spellWalker();
  if (!walker) return Pfalse;
  walker->setStopWordMode(stopWords);
  DocLocation* restriction = walker->restriction();
  if (!restriction || !restriction->node()) return Pfalse;
  DocLocation range(*restriction);
  view.setSelection(range);
  return Ptrue;
}

// The node of the selection's table (the selection's node or its nearest
// table ancestor); null when the selection is in no table.
DocNode* table_of_selection(DocView& view) {
  ViewWalker* selection = view.selectionWalker();
  for (DocNode* node = selection ? selection->node() : nullptr; node; node = node->parent())
    if (view.isTableElement(node)) return node;
  return nullptr;
}

}  // namespace

Cell* get_user_dict_name(void*, Cell*) {
  SgmlPrimHooks& hooks = sgmlprim_hooks();
  std::string name = hooks.userDictionaryName ? hooks.userDictionaryName() : std::string();
  return name.empty() ? Pnil : make_cstring(name.c_str());
}

Cell* select_spell_constraint(void* object, Cell*) { return select_constraint(object, false); }
Cell* select_stop_constraint(void* object, Cell*) { return select_constraint(object, true); }

// Converts each table that is not graphical yet, in document order.  The
// command switches a table both ways, so a graphical one is passed over;
// after a conversion the walk goes on after the converted table, so it
// never meets the same table twice.
Cell* convert_all_tables_to_graphical(void* object, Cell*) {
  DocView& view = view_of(object);
  Document* document = view.document();
  if (!document || !document->root()) return Punspec;
  auto isGraphical = doc_view_table_hooks().isGraphicalTable;
  view.beginBusy();
  view.beginUpdate();
  view.holdRedraw();
  auto cleanUp = [&view] {
    view.reselect();
    view.endBusy();
    view.releaseRedraw(true);
    view.endUpdate(true);
  };
  catch_frame(
      [&] {
        CommandRequest request(cmd::kConvertTableFormat);
        request.setFromScript(true);
        DocNode* node = document->root();
        while (node) {
          if (!view.isTableElement(node) || (isGraphical && isGraphical(view, node))) {
            node = node->nextInTree();
            continue;
          }
          view.setSelectionAt(node, 0, 0);
          if (!dispatch_command(&view, request)) break;
          DocNode* table = table_of_selection(view);
          if (table) {
            node = table->nextAfterSubtree();
          } else {
            ViewWalker* selection = view.selectionWalker();
            node = selection && selection->node() ? selection->node()->nextInTree() : nullptr;
          }
        }
      },
      // The clean-up runs before the failure travels on.
      [&] { cleanUp(); });
  if (!failure_pending()) cleanUp();
  return Punspec;
}

}  // namespace kw_methods
