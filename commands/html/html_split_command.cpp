/*
 * Refines the inherited element split. parseArguments settles what element the second part
 * becomes, asking the rules checker about P only when the request named none. requiredElement then
 * supplies a node for the empty half, and selectAfterRequired places the caret once that node is
 * in.
 */
#include "commands/html/html_split_command.h"

#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

HtmlSplitCommand::HtmlSplitCommand(int16_t number, HtmlView* view) : SplitElementCommand(number, view), html_(view) {}

HtmlSplitCommand::~HtmlSplitCommand() = default;

void HtmlSplitCommand::parseArguments(CommandRequest& request) {
  SplitElementCommand::parseArguments(request);
  if (failure_pending() || secondElement() >= 0) return;
  DocNode* node = splitNode();
  int p = html_->pId();
  if (!node || p < 0 || !(html_->hasBlockStyle(node) || html_->isObjectShownAsControl(node))) return;
  RulesChecker& checker = document()->rulesChecker();
  bool paragraph = false;
  // endQuiet runs on both paths to pair with beginQuiet. A failure while asking is dropped and
  // counts as a no, so the split goes on without a P.
  catch_frame(
      [&] {
        checker.beginQuiet();
        checker.setSelection(*splitLocation());
        paragraph = checker.canSplitInto(p);
        checker.endQuiet();
      },
      [&] {
        checker.endQuiet();
        set_pending_failure(nullptr);
      });
  if (paragraph) setSecondElement(p);
}

bool HtmlSplitCommand::askAboutRequiredAttributes(ElementNode*, bool) { return false; }

DocNode* HtmlSplitCommand::requiredElement(const DocLocation& location) {
  if (DocNode* required = SplitElementCommand::requiredElement(location)) return required;
  DocNode* half = location.node();
  if (html_->isOrderedOrUnorderedList(half)) return buildElement(html_->liId());
  DocNode* split = splitNode();
  // Both halves must be of the same kind: a DD split into a DD qualifies, a DD followed by a DT
  // does not.
  bool items = (html_->isElement(half, html_->ddId()) && html_->isElement(split, html_->ddId())) ||
               (html_->isElement(half, html_->dtId()) && html_->isElement(split, html_->dtId()));
  if (!items) return nullptr;
  // An item that begins with an image bullet: the new item gets the same.
  DocNode* first = split->firstChild();
  if (first && first->nodeKind() == NodeKind::Affix) first = first->next();
  EditableRules* rules = document()->elementRules();
  uint32_t contentStart = content_start(split);
  // The image counts as a bullet only at the very start of the content; one further on has an
  // index past contentStart, and nothing is required.
  if (!first || first->index() != contentStart || !rules || !html_->isImageElement(first) ||
      !first->hasAttributeList())
    return nullptr;
  auto* image = new ElementNode(first->elementId());
  image->copyAttributesByName(*static_cast<ElementNode*>(first), BuilderAttributeRules(*rules));
  return image;
}

void HtmlSplitCommand::selectAfterRequired(const DocLocation& location) {
  DocNode* node = location.node();
  // An image is stepped past in its parent: one at index 0 puts the caret at 1.
  if (node && node->parent() && html_->isImageElement(node)) {
    select(DocLocation(node->parent(), node->index() + 1, node->index() + 1));
    return;
  }
  SplitElementCommand::selectAfterRequired(location);
}
