// HtmlView: the protected page structure, typing where only blocks are
// allowed, the selection adjustment of both views, the elements left out
// of insertion lists and the attribute value choosers.
#include "h/command_numbers.h"
#include "views/html/html_view.h"

#include <cstring>
#include <strings.h>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/rules/rules_check_state.h"
#include "document/rules/rules_checker.h"
#include "gui/toolkit/color_choice.h"
#include "libnvlocal/url.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/window/view_shell_hooks.h"

namespace {

// Decides what a user may delete, join, untag or type in an HTML page, and where the selection may
// rest. The deletion, joining and tag-removal checks refuse the page's skeleton and leave
// everything else to DocView. Typing first looks for a place that takes text, then for a block
// from this ordered list that could be inserted to hold it. New selections pass through
// adjustSelection, which moves stray positions into HEAD or BODY, so prepareTyping tests the
// adjusted selection and not the place it was given. The remaining methods keep internal elements
// out of insertion lists and pick a chooser for an attribute's value.
const char* const kBlockStarts[] = {"P", "LI", "DT", "DD"};
// isInternalElementName compares these with strcmp, so case matters here, unlike in in_list, which
// ignores it.
const char* const kInternalElements[] = {"NVTBODY", "COLDEFS", "COLDEF", "ROWS", "NV.DTC", "DATASPOT"};

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The node the range selects as a whole, or null.
DocNode* selected_whole(const DocLocation& location) {
  DocNode* node = location.node();
  if (!node || location.end() != location.start() + 1) return nullptr;
  DocNode* child = node->childAtOrAfter(location.start());
  // childAtOrAfter may return a later child when none stands at the start, hence the index test.
  // For a range 4 to 5, a child with index 4 is returned, but one with index 6 gives null.
  return child && child->index() == location.start() ? child : nullptr;
}

// A null name matches nothing, so callers can pass a looked-up element name without testing it
// first.
bool in_list(const char* name, std::initializer_list<const char*> names) {
  if (!name) return false;
  for (const char* n : names)
    if (strcasecmp(n, name) == 0) return true;
  return false;
}

}  // namespace

// ---- the protected structure ----

int HtmlView::canDelete(const DocLocation& selection, int command, bool ask) {
  int html = htmlElementId("HTML");
  // HTML is refused both when the selection lies directly in it and when it is itself the selected
  // child of its parent. A selection deeper in the page passes on to DocView. The beep sounds only
  // when ask is set, so a command state can query silently.
  if (isElement(selection.node(), html) || isElement(selected_whole(selection), html)) {
    if (ask) view_beep();
    return 0;
  }
  return DocView::canDelete(selection, command, ask);
}

int HtmlView::canJoin(const DocLocation& selection, bool ask) {
  // Same two tests as in canDelete, but for BODY: neither a selection directly in BODY nor BODY
  // selected as a whole may be joined.
  if (isElement(selection.node(), bodyId()) || isElement(selected_whole(selection), bodyId())) {
    if (ask) view_beep();
    return 0;
  }
  return DocView::canJoin(selection, ask);
}

int HtmlView::canRemoveTags(const DocLocation& selection, bool ask) {
  int head = htmlElementId("HEAD");
  // HEAD, BODY and TITLE keep their tags. The loop tests the containing node first and then the
  // node selected as a whole, which may be null.
  for (DocNode* n : {selection.node(), selected_whole(selection)}) {
    if (isElement(n, bodyId()) || isElement(n, head) || isElement(n, elementId(kTitle))) {
      if (ask) view_beep();
      return 0;
    }
  }
  return DocView::canRemoveTags(selection, ask);
}

// ---- typing ----

bool HtmlView::canTypeAt(const DocLocation& location, int character) {
  if (!location.node()) return false;
  // Outside the document element only blanks may stand (the reader drops
  // them); anything else would make the page invalid.
  if (!location.node()->parent()) return is_white(character);
  // canTypeText reports through this variable, but only its return value counts here.
  bool blank = false;
  return canTypeText(location, character, &blank, false) != 0;
}

// Returns a newly allocated element that no tree owns yet, so the caller takes it over. The order
// of kBlockStarts decides: where both P and LI would be allowed, P is returned. Null means that
// none of the four fits.
ElementNode* HtmlView::firstInsertableBlock(const DocLocation& location) {
  for (const char* name : kBlockStarts) {
    int id = htmlElementId(name);
    if (canInsertQuietly(id, &location)) return new ElementNode(id);
  }
  return nullptr;
}

// Answers whether typing could work without touching the selection or inserting anything;
// prepareTyping is the counterpart that acts. Either the character itself or one of the blocks
// must be allowed at the place.
bool HtmlView::canTypeCharAt(const DocLocation& location, int character) {
  DocNode* node = location.node();
  if (!node) return false;
  if (!node->parent()) return is_white(character);
  auto anyBlock = [&](const DocLocation& at) {
    for (const char* name : kBlockStarts)
      if (canInsertQuietly(htmlElementId(name), &at)) return true;
    return false;
  };
  if (canTypeAt(location, character) || anyBlock(location)) return true;
  if (node->parent() && document()->rulesChecker().isEmptyElement(node)) {
    // An element that can hold nothing is retried from the caret right behind it: for a child with
    // index 3, that is position 4 in its parent.
    DocLocation after(node->parent(), node->index() + 1, node->index() + 1);
    return canTypeAt(after, character) || anyBlock(after);
  }
  return false;
}

// Makes the place ready for a character and tells whether typing may go on. On success the
// selection stays at the new place, possibly with a request to insert a block; when no place is
// found, the old selection is put back.
bool HtmlView::prepareTyping(const DocLocation& location, int character) {
  DocLocation old(selection());
  DocNode* node = location.node();
  if (!node) return false;
  // This must come before the tests, because setSelection may move the caret. The checks below
  // therefore use selection(), not location.
  setSelection(location);
  if (!node->parent()) return is_white(character);
  // Text inside a TEXTAREA is not typed through this path, so the selection is restored before
  // refusing.
  if (findAncestorElement(node, textareaId())) {
    setSelection(old);
    return false;
  }
  if (canTypeAt(selection(), character)) return true;
  for (const char* name : kBlockStarts) {
    if (!canInsertQuietly(htmlElementId(name))) continue;
    // The block is requested through the ordinary insert command, not built here. The first name
    // that fits ends the search, so one call offers one block at most.
    offerRequest(cmd::kInsertElement, name);
    return true;
  }
  if (document()->rulesChecker().isEmptyElement(node)) {
    // The recursive call starts from the position behind the empty element. If it fails it
    // restores the selection it found, and the code below then restores the one from before this
    // call.
    DocLocation after(node->parent(), node->index() + 1, node->index() + 1);
    if (prepareTyping(after, character)) return true;
  }
  setSelection(old);
  return false;
}

void HtmlView::moveCaretToTextPosition(DocLocation& location, bool forward) {
  // Into the element that stands right at the caret, down to where text
  // can stand (a child sits at its placeholder offset in its parent).
  for (int guard = 0; guard < 1000; ++guard) {
    DocNode* node = location.node();
    if (!node) return;
    uint32_t at = location.start();
    DocNode* child = forward ? node->childAtOrAfter(at) : node->childBefore(at);
    // Only a child touching the caret is entered. With the caret at 5, going forward needs a child
    // with index 5, and going backward one with index 4, which ends at 5.
    if (!child || (forward ? child->index() != at : child->index() + 1 != at)) return;
    if (!child->isElement() || !child->isVisible()) return;
    // Stopping in front of an empty element keeps the caret out of a place where no text can
    // stand.
    if (document()->rulesChecker().isEmptyElement(child)) return;
    // Going forward enters at the start of the child's content, going backward at its end, so the
    // next round looks at the first or last thing inside it.
    uint32_t inside = forward ? 0 : content_span(child);
    location.set(inside, inside, child);
  }
}

// ---- the selection ----

void HtmlView::setSelection(const DocLocation& location) {
  // An unchanged selection is passed on without a new adjustment, and so is one without a node,
  // which has nothing to adjust.
  if (location.equals(selection()) || !location.node()) {
    DocView::setSelection(location);
    return;
  }
  DocLocation adjusted(location);
  // adjustSelection reads the active end to choose between the end of HEAD and the start of BODY,
  // so it has to be set before that call.
  adjusted.setActiveEnd(location.activeEnd());
  adjustSelection(adjusted);
  DocView::setSelection(adjusted);
}

void HtmlView::setSelectionAt(DocNode* node, uint32_t start, uint32_t end) {
  DocLocation at(node, start, end);
  setSelection(at);
}

// The tag view corrects just positions directly in the root and carets directly in HTML. The other
// view moves whatever lies outside BODY into it. Without rules or a document the location stays as
// it is.
void HtmlView::adjustSelection(DocLocation& location) {
  DocNode* node = location.node();
  if (!node || !document() || !hasRules()) return;
  DocNode* root = document()->root();
  int htmlId = htmlElementId("HTML");
  DocNode* html = nullptr;
  for (DocNode* c = root->firstChild(); c && !html; c = c->next())
    if (isElement(c, htmlId)) html = c;
  DocNode* body = bodyElement();
  DocNode* head = headElement();
  if (tagView_) {
    // A hidden HEAD is treated as missing, so the caret is never placed in it.
    if (head && !head->isVisible()) head = nullptr;
    auto atStart = [&](DocNode* n) { location.setAtStartOfContent(n, true); };
    auto atEnd = [&](DocNode* n) { location.setAtEndOfContent(n, true); };
    if (node == root && html) {
      // Directly in the root, a position behind HTML goes to the end of the page, and one at or
      // before it goes to the start.
      if (location.start() > html->index()) {
        if (body) atEnd(body);
        else if (head) atEnd(head);
        else if (DocNode* deepest = root->deepestLastDescendant(); deepest && deepest != root) atEnd(deepest);
      } else {
        if (head) atStart(head);
        else if (body) atStart(body);
        else if (DocNode* first = root->firstChild()) atStart(first);
      }
    } else if (node == html && location.isCaret()) {
      uint32_t at = location.start();
      // With HEAD at 0 and BODY at 1, a caret at 0 goes to the start of HEAD. At 1 it goes to the
      // end of HEAD if the active end is 0, else to the start of BODY. At 2 it goes to the end of
      // BODY.
      if (head && head->index() >= at) {
        atStart(head);
      } else if (body && body->index() >= at) {
        if (head && location.activeEnd() == 0) atEnd(head);
        else atStart(body);
      } else if (body) {
        atEnd(body);
      }
    }
    return;
  }
  if (!body) return;
  // A range directly in HTML or BODY is kept, so that whole elements can stay selected there.
  if ((node == html || node == body) && !location.isCaret()) return;
  if (node == body || node->isDescendantOf(body)) return;
  bool before;
  // Whether the position precedes BODY decides which end of BODY is used. Inside HTML or the root,
  // offsets are enough; elsewhere, such as in HEAD, the order of the nodes in the tree is
  // compared.
  if (node == html) before = location.start() <= body->index();
  else if (node == root) before = !html || location.start() <= html->index();
  else before = root->preorderPosition(node) < root->preorderPosition(body);
  if (before) location.setAtStartOfContent(body, true);
  else location.setAtEndOfContent(body, true);
  moveCaretToTextPosition(location, before);
}

// ---- insertion lists and attribute values ----

bool HtmlView::isInternalElementName(const char* name) {
  if (!name) return false;
  for (const char* n : kInternalElements)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

bool HtmlView::isInternalElement(const DocNode* node) const {
  if (!node || !node->isElement() || !document() || !document()->rules()) return false;
  return isInternalElementName(document()->rules()->elementRules().elementName(node->elementId()));
}

void HtmlView::excludeFromInsertLists(int /*listKind*/, RulesCheckState& skip) const {
  auto* self = const_cast<HtmlView*>(this);
  if (!document() || !document()->rules()) return;
  int structure = self->htmlStructureClass(self->selection());
  // In structure classes 2 and 3 each element of the rules is skipped, which leaves the list
  // nothing to offer at this selection.
  if (structure == 2 || structure == 3) {
    for (int id = 0; id < document()->rules()->elementRules().elementCount(); ++id) skip.addUnique(id, false, false);
    return;
  }
  // A name these rules do not know has a negative id and is passed over.
  for (const char* name : kInternalElements)
    if (int id = elementIdByName(name); id >= 0) skip.addUnique(id, false, false);
}

// The order of the tests matters: the image cases come before the general list of URL attributes,
// so SRC on IMG gets the image chooser even if that list names it too.
HtmlView::Chooser HtmlView::chooserFor(int element, const char* attribute) {
  if (!attribute || !document() || !document()->rules()) return Chooser::None;
  const char* name = document()->rules()->elementRules().elementName(element);
  // The element >= 0 test stops an unknown element from matching BODY when BODY's own id is
  // negative as well.
  if ((element >= 0 && element == bodyId() && in_list(attribute, {"TEXT", "LINK", "VLINK", "ALINK"})) ||
      in_list(attribute, {"BGCOLOR", "COLOR", "BORDERCOLOR", "BORDERCOLORLIGHT", "BORDERCOLORDARK"}))
    return Chooser::Color;
  if (strcasecmp(attribute, "BACKGROUND") == 0) return Chooser::Image;
  if (name && strcasecmp(name, "IMG") == 0 && in_list(attribute, {"SRC", "LOWSRC"})) return Chooser::Image;
  if (name)
    for (const char* const* a = url_attributes_for_element(name); *a; ++a)
      if (strcasecmp(*a, attribute) == 0) return Chooser::File;
  return Chooser::None;
}

// Null means that the value has no chooser. Image and file choosers come from the shell hooks, so
// the result is whatever is installed there at the time of the call.
ValueChooser HtmlView::attributeValueChooser(const ElementNode* element, const char* attribute) const {
  if (!element) return nullptr;
  switch (const_cast<HtmlView*>(this)->chooserFor(element->elementId(), attribute)) {
    case Chooser::None: return nullptr;
    case Chooser::Color: return choose_color_text;
    case Chooser::Image: return html_view_hooks().chooseImageUrl;
    case Chooser::File: return html_view_hooks().chooseFileUrl;
  }
  return nullptr;
}

bool HtmlView::isAttributeManagedElsewhere(const ElementNode* element, const char* attribute) const {
  if (!element || !document() || !document()->rules()) return false;
  return isTableManagedAttribute(document()->rules()->elementRules().elementName(element->elementId()), attribute);
}

// Both names must match, ignoring case: COLSPAN on TD is managed with the table, while COLSPAN on
// another element is not.
bool HtmlView::isTableManagedAttribute(const char* element, const char* attribute) {
  return in_list(element, {"TD", "TH"}) &&
         in_list(attribute, {"COLSTART", "COLSPAN", "ROWSTART", "ROWSPAN", "TBLWD", "TBLHT"});
}

bool HtmlView::mayAddLineBreaksInside(const DocNode* node) {
  // A break in the text of another document type would be data there.
  if (!document() || !document()->rules() || !node || !htmlRules()) return false;
  // Elements the document counts as added are excluded, even under HTML rules.
  return !document()->isAddedElement(node->elementId());
}
