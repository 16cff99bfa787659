/*
 * Replaces document nodes by nodes waiting in a scratch document, with one exchange serving doing,
 * undoing and redoing. A subclass first calls copySelection and addPair; exchange then runs
 * swapAll inside a view update and selects the saved location afterwards. Each swap also flips its
 * pair, so the next run goes the other way.
 */
#include "features/tables/node_replace_command.h"

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "features/tables/graphical_table.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

void refill_part_record(DocView& view, DocNode* node) {
  if (!node || node->nodeKind() != NodeKind::TablePart) return;
  GraphicalTable table(&view, node);
  if (!static_cast<TablePartNode*>(node)->isCell()) return table.updateFormat(node);
  // A cell's record depends on its grid place, so the walker must stand on the cell first; a cell
  // it cannot reach keeps its record as it is.
  if (table.gotoCell(node)) table.updateCellFormat(node, nullptr, true);
}

NodeReplaceCommand::NodeReplaceCommand(int16_t number, DocView* view) : DocumentCommand(number, view), docView_(view) {}

NodeReplaceCommand::~NodeReplaceCommand() = default;

void NodeReplaceCommand::copySelection() { selection_ = std::make_unique<DocLocation>(docView_->selection()); }

void NodeReplaceCommand::addPair(DocNode* old, DocNode* replacement) {
  if (!scratch_) scratch_.reset(makeFragmentDocument());
  DocNode* root = scratch_->root();
  // An empty range at the root's end, so each replacement lands after those added before it.
  DocLocation end(root, root->length(), root->length());
  scratch_->insertNodeAt(end, replacement);
  pairs_.emplace_back(old, replacement);
}

void NodeReplaceCommand::swapAll() {
  DocView* v = docView_;
  v->beginEdit();
  const bool swapped = catch_frame(
      [&] {
        for (auto& [old, replacement] : pairs_) {
          DocLocation there(old, 0, 0);
          // A reference and not a copy: what replaceNode does to the location reaches selection_,
          // which exchange selects later.
          DocLocation& at = old == selection_->node() ? *selection_ : there;
          DocLocation incoming(replacement, 0, 0);
          v->replaceNode(at, incoming, scratch_.get());
          // The bindings refer into pairs_, so from here first is the node in the document and
          // second the one in scratch, which the loop below relies on.
          std::swap(old, replacement);
        }
      },
      [&] { v->endEdit(); });
  // The failure handler has already closed the edit bracket; going on would close it twice.
  if (!swapped) return;
  v->endEdit();
  // The table parts that came in get layout records for their attributes.
  for (auto& pair : pairs_) refill_part_record(*v, pair.first);
  if (!pairs_.empty()) GraphicalTable(v, pairs_.front().first).redisplay();
}

void NodeReplaceCommand::exchange() {
  DocView* v = docView_;
  v->beginUpdate();
  if (!catch_frame([&] { swapAll(); }, [&] { v->endUpdate(true); })) return;
  v->endUpdate(true);
  v->redisplay();
  v->setSelection(*selection_);
}

void NodeReplaceCommand::doIt() {
  // Checked before any change, because swapAll dereferences the selection copy for each pair.
  if (!selection_) return raise_failure(&cancel_failure());
  exchange();
  EditCommand::doIt();
}

void NodeReplaceCommand::undo() {
  exchange();
  EditCommand::undo();
}

void NodeReplaceCommand::redo() {
  exchange();
  EditCommand::redo();
}
