// The HTML window's finders (nearest list, list item, table cell) and the
// predicates its command states, menu texts and dispatcher ask.
#include "views/html/html_view.h"

#include <strings.h>

#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"

// Finds the element around a node that a command should act on, such as a list, list item,
// alignable block or caption, and answers related yes-or-no questions. Most searches climb the
// parents from the given node, or from the selection when the node is null, and return null if
// nothing fits. The caption and frameset searches go down the tree instead. Nothing here changes
// the document, so command states and menus can ask freely.
DocNode* HtmlView::nearestList(DocNode* node) {
  for (DocNode* n = node ? node : selection().node(); n; n = n->parent())
    if (n->isElement() && isListElementId(n->elementId())) return n;
  return nullptr;
}

DocNode* HtmlView::nearerOfTwo(int a, int b, DocNode* node) {
  if (!node) node = selection().node();
  DocNode* nearestA = findAncestorElement(node, a);
  DocNode* nearestB = findAncestorElement(node, b);
  if (!nearestA) return nearestB;
  if (!nearestB) return nearestA;
  // Both nodes are ancestors on one path, so the greater depth is the nearer one: depths 5 and 3
  // give the node at 5.
  return nearestA->depth() > nearestB->depth() ? nearestA : nearestB;
}

DocNode* HtmlView::nearestListItem(DocNode* node) {
  if (!node) node = selection().node();
  DocNode* found[] = {findAncestorElement(node, liId()), findAncestorElement(node, dtId()),
                      findAncestorElement(node, ddId())};
  DocNode* deepest = nullptr;
  // Two elements on one ancestor path cannot share a depth, so a tie means that two of the lookups
  // returned the same node. The kind of item is then undecided and the result is null. A deeper
  // candidate found later clears the tie.
  bool tie = false;
  for (DocNode* candidate : found) {
    if (!candidate) continue;
    if (!deepest || candidate->depth() > deepest->depth()) {
      deepest = candidate;
      tie = false;
    } else if (candidate->depth() == deepest->depth()) {
      tie = true;
    }
  }
  return tie ? nullptr : deepest;
}

DocNode* HtmlView::alignableAncestor() {
  static constexpr const char* kAlignable[] = {"DIV", "H1", "H2", "H3", "H4", "H5", "H6", "HR", "P", "TD", "TH"};
  for (DocNode* n = selection().node(); n; n = n->parent()) {
    // Elements without an attribute list are passed over, and the search goes on to their parents.
    if (!n->isElement() || !n->hasAttributeList()) continue;
    bool alignable = false;
    for (const char* name : kAlignable) alignable = alignable || isElement(n, elementIdByName(name));
    // The name alone is not enough: ALIGN must also be declared for the element. A P without it is
    // skipped, and a surrounding DIV that declares it is returned.
    if (alignable && hasDeclaredAttribute(n, "ALIGN")) return n;
  }
  return nullptr;
}

DocNode* HtmlView::tableCaption(DocNode* table) {
  if (!table) return nullptr;
  const int caption = elementId(kCaption);
  // Only direct children are examined, so the caption of a table nested in a cell is not mistaken
  // for this one's.
  for (DocNode* c = table->firstChild(); c; c = c->next())
    if (isElement(c, caption)) return c;
  return nullptr;
}

bool HtmlView::checkIfInside(const char* elementName) {
  return findAncestorElement(selection().node(), elementIdByName(elementName)) != nullptr;
}

// On an anchor this tells whether NAME is missing or empty. Elsewhere it tells whether an anchor
// or a paragraph could be inserted at the selection, even when another node was passed in.
bool HtmlView::isUnnamedAnchor(DocNode* node) {
  if (!node) node = selection().node();
  if (!node) return false;
  if (isAnchor(node)) {
    const char* name = attribute(node, "NAME");
    return !name || !*name;
  }
  return node->parent() != nullptr && canInsertAnchorOrParagraph();
}

const char* HtmlView::formFieldMenuText(int kind) {
  static constexpr const char* kTexts[] = {
      "Text Box &Properties...",       "Password Entry &Properties...", "Check Box &Properties...",
      "Option Button &Properties...",  "Submit Button &Properties...",  "Reset Button &Properties...",
      "Push Button &Properties...",    "Image Button &Properties...",   "Hidden Input &Properties...",
      "File Upload &Properties...",    "List &Properties...",           "Text Area &Properties...",
  };
  // The kind is an index into the texts, 0 to 11: 7 gives the image button's text, while -1 or 12
  // gives the general one.
  if (kind < 0 || kind >= static_cast<int>(std::size(kTexts))) return "Form Field &Properties...";
  return kTexts[kind];
}

const char* HtmlView::formFieldMenuText(const DocNode* node) { return formFieldMenuText(formControlKind(node)); }

DocNode* HtmlView::topFrameset() {
  DocNode* html = firstElementNamed("HTML");
  if (!html || !document()) return nullptr;
  DocNode* first = html->firstChild();
  // An affix node at the front of HTML is not content and is stepped over before the search
  // starts.
  if (first && first->nodeKind() == NodeKind::Affix) first = first->next();
  if (!first) return nullptr;
  DocNode* start = first->next();
  while (start && !start->isElement()) start = start->next();
  const int frameset = framesetId();
  // The walk stays out of BODY's content and returns the first FRAMESET it meets, which is the
  // outermost one on its path.
  for (DocNode* n = start; n; n = nextOutsideBody(n))
    if (isElement(n, frameset)) return n;
  return nullptr;
}

bool HtmlView::canInsertAnchorOrParagraph() {
  if (canInsertQuietly(aId()) || canInsertQuietly(pId())) return true;
  DocNode* node = selection().node();
  if (!node || !node->parent() || !isObjectShownAsControl(node) || aId() < 0) return false;
  DocLocation whole(node->parent(), node->index(), node->index() + 1);
  return canSurround(whole, aId(), false) != 0;
}

bool HtmlView::isObjectShownAsControl(const DocNode*) { return false; }
