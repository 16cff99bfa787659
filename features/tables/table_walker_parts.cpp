// The parts the walker makes: single parts, new tables and the copy of a
// table's skeleton, and the interstitial nodes between parts.
#include "features/tables/table_walker.h"

#include <algorithm>
#include <memory>

#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "features/tables/table_conversion_error.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/catch_frame.h"

namespace {

bool is_interstitial(const DocNode* node) {
  NodeKind kind = node->nodeKind();
  return kind == NodeKind::Comment || kind == NodeKind::ProcessingInstruction;
}

// Characters of the part's own text: only its children's placeholders may
// stand there.
bool holds_text(const DocNode* part) {
  // The cast below relies on this test. In the text a zero character marks a child's place, so any
  // other character is content of the part itself.
  if (!part->hasText()) return false;
  const CountedString& text = static_cast<const TextNode*>(part)->text();
  for (uint32_t i = 0; i < text.length(); ++i)
    if (text.data()[i] != '\0') return true;
  return false;
}

// Down to the rows' children, not into cells.
void hide_between_parts(DocNode* part, int depth) {
  // The body comes in at depth 0, its containers at 1 and their children, the rows and column
  // definitions, at 2. At depth 2 comments are still hidden, but elements, among them the cells,
  // are not entered.
  for (DocNode* c = part->firstChild(); c; c = c->next()) {
    if (is_interstitial(c))
      c->clearVisible();
    else if (c->isElement() && depth < 2)
      hide_between_parts(c, depth + 1);
  }
}

}  // namespace

void TableWalker::stepOut(DocLocation& location) { location.setAfterNode(); }

void TableWalker::place(DocNode* node, DocLocation* location, Document* document) {
  // Without a location or a document the node stays detached and belongs to the caller.
  if (!location || !document) return;
  bool placed = catch_frame([&] { document->insertNodeAt(*location, node); },
                            [&] {
                              // A failure can come before or after the node has joined the tree.
                              // Only a detached node is deleted, since one in the tree belongs to
                              // the tree and would be deleted twice.
                              if (node->isDetached()) delete node;
                            });
  // The location now stands inside the node, so the next part placed becomes its child. Callers
  // that want a sibling instead must call stepOut first.
  if (placed) location->set(0, 0, node);
}

// ---- single parts ----

DocNode* TableWalker::newElementLike(DocNode* model, int element) {
  if (!countCreation()) return nullptr;
  auto role = static_cast<uint8_t>(roleOf(model));
  auto node = std::make_unique<TablePartNode>(element < 0 ? model->elementId() : element, role);
  // Attributes are matched by name because the new node may be of another element than the model,
  // with its own attribute list.
  if (holds_attributes(model)) node->copyAttributesByName(*static_cast<ElementNode*>(model), attributeRules());
  return node.release();
}

void TableWalker::deleteNode(DocNode* node) {
  // The range covers just this node in its parent, so the node must have one. The walker's current
  // row, cell and column definition are not reset; a caller that deletes one of them must position
  // the walker anew.
  DocLocation range(node->parent(), node->index(), node->index() + 1);
  document_->deleteAt(range);
}

DocNode* TableWalker::insertLikeBefore(DocNode* model, int element) {
  DocNode* node = newElementLike(model, element);
  if (!node) return nullptr;
  // An empty range at the model's own index: the new node takes that index and the model moves one
  // further. The model must have a parent.
  DocLocation at(model->parent(), model->index(), model->index());
  place(node, &at, document_);
  return node;
}

DocNode* TableWalker::insertLikeAfter(DocNode* model, int element) {
  DocNode* node = newElementLike(model, element);
  if (!node) return nullptr;
  DocLocation at(model->parent(), model->index() + 1, model->index() + 1);
  place(node, &at, document_);
  return node;
}

DocNode* TableWalker::newTablePart(int element, TableRole role, DocLocation* location, Document* document) {
  if (!countCreation()) return nullptr;
  auto node = std::make_unique<TablePartNode>(element, static_cast<uint8_t>(role));
  if (role == TableRole::Cell) {
    // The column start and row index act as hidden arguments, so a caller making a cell must set
    // them first, as buildTable and copyRows do.
    setColStart(node.get(), columnStart_);
    setRowStart(node.get(), rowIndex_);
  }
  // Ownership is given up before place, which deletes the node itself when the insertion fails; a
  // pointer still owning it would delete it a second time.
  DocNode* made = node.release();
  place(made, location, document);
  return made;
}

DocNode* TableWalker::newTablePartLike(DocNode* model, TableRole role, DocLocation* location, Document* document) {
  // Made without a location so that it is not inserted yet. The model's attributes are copied
  // first, and the node enters the tree complete.
  auto* node = static_cast<TablePartNode*>(newTablePart(model->elementId(), role, nullptr, nullptr));
  if (!node) return nullptr;
  if (holds_attributes(model)) node->copyAttributesFrom(*static_cast<ElementNode*>(model));
  place(node, location, document);
  return node;
}

DocNode* TableWalker::newElement(DocNode* model, DocLocation* location, Document* document) {
  if (!countCreation()) return nullptr;
  DocNode* node = new_element_node(*document_, model->elementId());
  raise_if_null(node);
  // raise_if_null can return when no catch frame is armed, so the null still has to be handled
  // here.
  if (!node) return nullptr;
  if (holds_attributes(node) && holds_attributes(model))
    static_cast<ElementNode*>(node)->copyAttributesFrom(*static_cast<ElementNode*>(model));
  place(node, location, document);
  return node;
}

DocNode* TableWalker::copyComment(DocNode* model, DocLocation* location, Document* document, bool visible) {
  if (!countCreation()) return nullptr;
  // The deep copy works for any kind of node, which is why processing instructions are copied here
  // too. The visible flag is settled before the node goes into the tree.
  DocNode* node = model->deepCopy();
  if (!node) return nullptr;
  if (visible)
    node->setVisible();
  else
    node->clearVisible();
  place(node, location, document);
  return node;
}

DocNode* TableWalker::copyProcessingInstruction(DocNode* model, DocLocation* location, Document* document,
                                                bool visible) {
  // This is a virtual call, so an override of copyComment also changes how processing instructions
  // are copied.
  return copyComment(model, location, document, visible);
}

// ---- whole tables ----

Document* TableWalker::buildTable(int32_t columns, int32_t rows, const TableElementSet& set) {
  Document* fragment = newFragment();
  if (!fragment) return nullptr;
  bool built = catch_frame(
      [&] {
        DocLocation at(fragment->root(), 0, 0);
        // Each newTablePart moves `at` into the part it made, so the body, the container and the
        // first column definition nest without further steps. Each stepOut closes one level.
        body_ = newTablePart(set.id(TableRole::Body), TableRole::Body, &at, fragment);
        newTablePart(set.id(TableRole::ColumnDefs), TableRole::ColumnDefs, &at, fragment);
        for (int32_t i = 0; i < columns; ++i) {
          columnStart_ = i;
          columnDef_ = newTablePart(set.id(TableRole::ColumnDef), TableRole::ColumnDef, &at, fragment);
          stepOut(at);
        }
        // Leaves the column-definitions container; without this the rows container would land
        // inside it.
        stepOut(at);
        newTablePart(set.id(TableRole::Rows), TableRole::Rows, &at, fragment);
        rowSpan_ = columnSpan_ = 1;
        for (int32_t j = 0; j < rows; ++j) {
          rowIndex_ = j;
          row_ = newTablePart(set.id(TableRole::Row), TableRole::Row, &at, fragment);
          for (int32_t k = 0; k < columns; ++k) {
            // newTablePart writes this start into the cell, so the third cell of a row, k = 2,
            // gets "ColStart" 3.
            columnStart_ = k;
            cell_ = newTablePart(set.id(TableRole::Cell), TableRole::Cell, &at, fragment);
            stepOut(at);
          }
          stepOut(at);
        }
      },
      [&] {
        // These point into the fragment about to be deleted. The body the walker had before is not
        // brought back, so after a failure it must be attached again.
        body_ = row_ = cell_ = columnDef_ = nullptr;
        delete fragment;
      });
  return built ? fragment : nullptr;
}

Document* TableWalker::copyToFragment() {
  Document* fragment = newFragment();
  if (!fragment) return nullptr;
  bool copied = catch_frame(
      [&] {
        DocLocation at(fragment->root(), 0, 0);
        // The copy walks with the walker's own current place, and on success row_ and columnDef_
        // end up null. The body stays that of the source table, but callers must find their row
        // and cell again.
        copySkeleton(at, *fragment);
      },
      [&] { delete fragment; });
  return copied ? fragment : nullptr;
}

// The comments and processing instructions from the node on are copied;
// answers the first element met (null: none).
DocNode* TableWalker::copyInterstitial(DocNode* from, DocLocation& location, Document& fragment) {
  for (DocNode* n = from; n; n = n->next()) {
    switch (n->nodeKind()) {
      case NodeKind::Comment:
        copyComment(n, &location, &fragment, !graphicalCopy_);
        // Placing moved the location into the copied node; without this step the next sibling
        // would be put inside the comment.
        stepOut(location);
        break;
      case NodeKind::ProcessingInstruction:
        copyProcessingInstruction(n, &location, &fragment, !graphicalCopy_);
        stepOut(location);
        break;
      case NodeKind::PlainElement:
      case NodeKind::Element:
      case NodeKind::TablePart:
        // The element itself is not copied. The caller copies it with its role and resumes from
        // its next sibling.
        return n;
      case NodeKind::Generated:
      case NodeKind::Affix:
        break;  // the window's display, not the document's markup
      case NodeKind::Container:
      case NodeKind::EntityRef:
      case NodeKind::CharRef:
      case NodeKind::Text:
      case NodeKind::MarkedSection:
      case NodeKind::Root:
      case NodeKind::Typing:
        // The raise may return when no catch frame is armed. The null that follows then ends the
        // caller's walk as if no element were left.
        raise_table_conversion_error();
        return nullptr;
    }
  }
  return nullptr;
}

// A copied part first: its own text must be only its children's places.
DocNode* TableWalker::copyPart(DocNode* part, TableRole role, DocLocation& location, Document& fragment) {
  // Column definitions and cells skip this test by going straight to copyElement: a cell's text is
  // legitimate content and is simply left out of the copy.
  if (holds_text(part)) {
    raise_table_conversion_error();
    return nullptr;
  }
  return copyElement(part, role, location, fragment);
}

DocNode* TableWalker::copyElement(DocNode* part, TableRole role, DocLocation& location, Document& fragment) {
  // The role matters only for table parts; a plain element is made from the model's type alone.
  if (graphicalCopy_) return newTablePartLike(part, role, &location, &fragment);
  return newElement(part, &location, &fragment);
}

void TableWalker::copySkeleton(DocLocation& at, Document& fragment) {
  if (!body_) return raise_table_conversion_error();
  copyPart(body_, TableRole::Body, at, fragment);
  // The location stands at the start of the copied body, so comments before the column definitions
  // keep their place ahead of them.
  DocNode* defs = copyInterstitial(body_->firstChild(), at, fragment);
  if (!defs) return raise_table_conversion_error();
  copyPart(defs, TableRole::ColumnDefs, at, fragment);
  for (columnDef_ = copyInterstitial(defs->firstChild(), at, fragment); columnDef_;
       columnDef_ = copyInterstitial(columnDef_->next(), at, fragment)) {
    copyElement(columnDef_, TableRole::ColumnDef, at, fragment);
    stepOut(at);
  }
  // Back in the body copy, just after the column definitions, where the nodes between the two
  // containers belong.
  stepOut(at);
  DocNode* rows = copyInterstitial(defs->next(), at, fragment);
  if (!rows) return raise_table_conversion_error();
  copyPart(rows, TableRole::Rows, at, fragment);
  copyRows(rows, at, fragment);
  stepOut(at);
  // A third part after the rows would have no place in the copy.
  if (copyInterstitial(rows->next(), at, fragment)) raise_table_conversion_error();
}

void TableWalker::copyRows(DocNode* rows, DocLocation& at, Document& fragment) {
  rowIndex_ = 0;
  for (row_ = copyInterstitial(rows->firstChild(), at, fragment); row_;
       row_ = copyInterstitial(row_->next(), at, fragment), ++rowIndex_) {
    copyPart(row_, TableRole::Row, at, fragment);
    // Kept in 64 bits and capped before use, because the column after a saturated start would not
    // fit in 32. A first cell over columns 0 and 1 makes this 2 for the cell after it.
    int64_t next = 0;
    for (DocNode* cell = copyInterstitial(row_->firstChild(), at, fragment); cell;
         cell = copyInterstitial(cell->next(), at, fragment)) {
      // Must come before copyElement: in a graphical copy newTablePart writes the column start and
      // row index held by the walker, which would otherwise still be those of the cell before.
      setCell(cell, static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
      next = position().lastColumn() + 1;
      copyElement(cell, TableRole::Cell, at, fragment);
      stepOut(at);
    }
    stepOut(at);
  }
}

// ---- interstitial nodes ----

void TableWalker::hideInterstitialNodes() {
  if (body_) hide_between_parts(body_, 0);
}

void TableWalker::showInterstitialNodes(bool comments) {
  if (!body_) return;
  // This walk covers the whole subtree, cells included, while hideInterstitialNodes stops at the
  // rows' children. The two are therefore not exact opposites: flags inside cells change only
  // here.
  for (DocNode* n = body_->firstChild(); n; n = n->nextInTreeWithin(body_)) {
    if (n->nodeKind() == NodeKind::ProcessingInstruction || (comments && n->nodeKind() == NodeKind::Comment))
      n->setVisible();
    else if (n->nodeKind() == NodeKind::Comment)
      n->clearVisible();
  }
}
