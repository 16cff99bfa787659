// The HTML window's typing rules: HTML collapses white space, so a second
// blank is not typed; Tab moves list items; Enter ends an empty item,
// splits the block at its end or types a line end where lines are kept.
#include "views/html/html_view.h"

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/style_kinds.h"
#include "styles/style_record.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Children the caret scans pass over: hidden nodes and the typing run's
// markers.
bool passed_over(const DocNode* child) { return !child->isVisible() || child->nodeKind() == NodeKind::Typing; }

}  // namespace

bool HtmlView::hasBlockStyle(const DocNode* node) {
  FormatValue* value = node ? FormatValue::of(node) : nullptr;
  DisplayOptions* options = displayOptions();
  if (!value || !options || !options->styleById(value->styleId())) return showsAsBlock(node);
  return options->styleKind(value->styleId()) == 1;
}

bool HtmlView::isBlockElement(const DocNode* node) {
  if (!node || !node->isElement()) return false;
  if (displayOptions()) return hasBlockStyle(node);
  return !isInIdList(node->elementId());
}

bool HtmlView::isTableCellNode(const DocNode* node) {
  return node && (node->nodeKind() == NodeKind::TablePart || isElement(node, tdId()) || isElement(node, thId()));
}

// ---- the caret scans: white space next to the caret, within its block ----

namespace {

// Walks back from the caret over hidden nodes and into and out of inline
// elements; answers whether the character before it is a blank.
template <class Inline>
bool white_space_before(DocNode* node, uint32_t at, Inline&& isInline) {
  for (int steps = 0; node && steps < 100000; ++steps) {
    if (at > content_start(node)) {
      if (DocNode* child = node->childExactlyAt(at - 1)) {
        if (passed_over(child)) {
          at = child->index();
        } else if (isInline(child)) {
          node = child;
          at = child->lengthWithoutClosingAffix();
        } else {
          return false;
        }
        continue;
      }
      return is_blank(node->characterAt(at - 1));
    }
    if (!node->parent() || !isInline(node)) return false;
    at = node->index();
    node = node->parent();
  }
  return false;
}

// Walks forward from the caret; the place of the blank after it, if any.
template <class Inline>
bool white_space_after(DocNode* node, uint32_t at, Inline&& isInline, DocLocation* blank) {
  for (int steps = 0; node && steps < 100000; ++steps) {
    if (at < node->lengthWithoutClosingAffix()) {
      if (DocNode* child = node->childExactlyAt(at)) {
        if (passed_over(child)) {
          at = child->index() + 1;
        } else if (isInline(child)) {
          node = child;
          at = content_start(child);
        } else {
          return false;
        }
        continue;
      }
      if (!is_blank(node->characterAt(at))) return false;
      if (blank) blank->set(at, at + 1, node);
      return true;
    }
    if (!node->parent() || !isInline(node)) return false;
    at = node->index() + 1;
    node = node->parent();
  }
  return false;
}

}  // namespace

bool HtmlView::inAddedElement(const DocLocation& selection) {
  Document* doc = document();
  if (!doc) return false;
  for (DocNode* n = selection.node(); n; n = n->parent())
    if (n->isElement() && doc->isAddedElement(n->elementId())) return true;
  return false;
}

int HtmlView::blankAction(int character, bool control) {
  if (!is_blank(static_cast<char>(character)) || !document()) return 0;
  const DocLocation& s = selection();
  if (!s.node() || inAddedElement(s)) return 0;
  if (character == '\t' && !control && tabMovesListItem(s)) return 0;
  // Preformatted text keeps every blank it is given.
  if (keepsLineEnds(s.node())) return 0;
  if (white_space_before(s.node(), s.start(), [this](const DocNode* n) { return isInlineElement(n); })) return 2;
  // A blank before a blank (one a line end of the page's source became,
  // say) is typed, not stepped over: stepped over, the words typed after it
  // would run into the word after that blank ("to" + "an" as "toan").
  return 0;
}

bool HtmlView::isInlineElement(const DocNode* node) {
  return node->isElement() && !hasBlockStyle(node) && !isReplacedBox(node);
}

bool HtmlView::blankAfterCaret(const DocLocation& caret, DocLocation* blank) {
  if (!caret.node()) return false;
  return white_space_after(caret.node(), caret.end(), [this](const DocNode* n) { return isInlineElement(n); }, blank);
}

bool HtmlView::typeCharacter(char character, bool control) {
  if (character == '\t' && !control && selectionInGraphicalTable()) return false;
  switch (blankAction(static_cast<unsigned char>(character), control)) {
    case 2:
      return true;
    case 1: {
      endTyping();
      CommandRequest skip(cmd::kSkipOverBlank);
      skip.setCharArg(character);
      dispatch_command(this, skip);
      return true;
    }
    default:
      break;
  }
  if (character == '\t' && !control && (tabMovesListItem(selection()) || tabMakesList(selection()))) return false;
  if ((character == '\r' || character == '\n') && enterSplitPoint(nullptr)) return false;
  return DocView::typeCharacter(character, control);
}

// ---- the tests of the dispatcher's list rules ----

bool HtmlView::tabMovesListItem(const DocLocation& s) {
  DocNode* node = s.node();
  if (!node) return false;
  if (node->isElement() && isListElementId(node->elementId()) && !s.isCaret()) return true;
  DocNode* item = nearestListItem(node);
  if (!item) return false;
  if (s.isCaret()) return !DocNode::caretAllowedUpTo(item, node, s.start());
  return !DocNode::caretAllowedUpTo(item, node, s.start()) && !DocNode::canMoveForwardUpTo(item, node, s.end());
}

bool HtmlView::tabMakesList(const DocLocation& s) {
  DocNode* node = s.node();
  if (!node || s.isCaret() || !document()) return false;
  int ul = ulId();
  if (ul < 0) return false;
  if (canTypeText(s, 'a', nullptr, false) == 2) {
    DocNode* block = node;
    while (block && !(block->isElement() && hasBlockStyle(block))) block = block->parent();
    if (!block || !block->parent()) return false;
    DocLocation atParentStart(block->parent(), content_start(block->parent()), content_start(block->parent()));
    if (canInsert(atParentStart, ul, false) == 0) return false;
    return !DocNode::caretAllowedUpTo(block, node, s.start()) && !DocNode::canMoveForwardUpTo(block, node, s.end());
  }
  return s.firstChildInRange() != nullptr && canInsert(s, ul, false) != 0;
}

bool HtmlView::inEmptyListItem(const DocLocation& s) {
  DocNode* node = s.node();
  if (!node || !node->isElement() || !isListItemId(node->elementId())) return false;
  // Empty: every position is an affix or a marker of a typing run that
  // has typed nothing; any character or other node is content.
  for (uint32_t i = 0; i < node->length(); ++i) {
    DocNode* child = node->childExactlyAt(i);
    if (!child || (child->nodeKind() != NodeKind::Affix && child->nodeKind() != NodeKind::Typing)) return false;
  }
  return true;
}

// ---- Enter ----

bool HtmlView::enterStaysInBlock(const DocLocation& position) {
  DisplayOptions* options = displayOptions();
  const DocNode* block = nullptr;
  for (const DocNode* n = position.node(); n; n = n->parent()) {
    FormatValue* value = FormatValue::of(n);
    const StyleRecord* record = value && options ? options->styleById(value->styleId()) : nullptr;
    if (!record) continue;
    if (record->kind() == 1 && !block && n->isElement()) block = n;
    int mode = record->fillMode();
    if (mode == fill_mode_code::kNoFill) return true;
    if (mode == fill_mode_code::kFill) return isElement(block, formId());
  }
  return true;
}

bool HtmlView::enterSplitPoint(DocLocation* at) {
  Document* doc = document();
  if (!doc || !hasRules() || !selection().node()) return false;
  bool splits = false;
  catch_frame(
      [&] {
        DocLocation position(selection());
        DocNode* item = nearestListItem(position.node());
        if (item && DocNode::canMoveForwardUpTo(item, position.node(), position.end())) item = nullptr;
        if (item) {
          uint32_t end = item->lengthWithoutClosingAffix();
          position.set(end, end, item);
        } else if (isObjectShownAsControl(position.node())) {
          DocNode* object = position.node();
          uint32_t end = object->lengthWithoutClosingAffix();
          position.set(end, end, object);
          if (canSplit(position, pId(), false) == 0 && object->parent())
            position.set(object->index() + 1, object->index() + 1, object->parent());
        } else {
          position.collapse(true);
        }
        if (!DocRootNode::isWritableAt(position) || enterStaysInBlock(position)) return;
        DocNode* node = position.node();
        if (!node->parent()) return;
        if (!isTableCellNode(node) && canSplit(position, -1, false) != 2) return;
        splits = true;
        if (at) at->assignFields(position);
      },
      [] { set_pending_failure(nullptr); });
  return splits;
}

bool HtmlView::splitOnEnter(CommandRequest*) { return enterSplitPoint(nullptr); }
