/*
 * Replaces the styled block at the selection, and where needed its list items, by new nodes
 * prepared in a separate fragment. readArguments builds nodes_ and the fragment's top-level
 * children in the same order, so that the n-th of one belongs to the n-th of the other. exchange
 * walks both in step and leaves the old nodes in the fragment, which is why running it again
 * reverses the change.
 */
#include "commands/html/change_block_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/markup_nodes.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

}  // namespace

ChangeBlockCommand::ChangeBlockCommand(int16_t number, HtmlView* view) : DocumentCommand(number, view), html_(view) {}

ChangeBlockCommand::~ChangeBlockCommand() = default;

void ChangeBlockCommand::readArguments(CommandRequest& request) {
  Document* doc = document();
  EditableRules* rules = doc ? doc->elementRules() : nullptr;
  if (!rules) return refuse();
  selection_ = std::make_unique<DocLocation>(html_->selection());
  DocNode* block = html_->nearestStyledBlock();
  if (!block) return refuse();
  std::string name;
  if (ArgCursor* cursor = request.argCursor()) {
    const char* text = cursor->getString();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
    name = text ? text : "";
  } else if (const char* text = request.stringArg()) {
    name = text;
  }
  int element = name.empty() ? -1 : element_index_by_name(*rules, name.c_str());
  if (element < 0 || element == block->elementId()) return refuse();
  const bool fromList = html_->isListElementId(block->elementId());
  const bool toList = html_->isListElementId(element);
  if (!fromList && !toList && html_->canReplace(*block, element, false) == 0) {
    beep_refusal();
    return refuse();
  }
  nodes_.push_back(block);
  name_ = name;
  Document* fragment = Document::withRulesOf(doc);
  fragment_.reset(fragment);
  DocLocation at(fragment->root(), 0, 0);
  fragment->insertNodeAt(at, new_element_node(*fragment, element));
  if (!fromList || !toList) return;
  // The items and headers of the old list become those of the new one.
  auto itemOf = [&](int list) { return list == html_->dlId() ? html_->ddId() : html_->liId(); };
  auto headerOf = [&](int list) { return list == html_->dlId() ? html_->dtId() : html_->elementIdByName("LH"); };
  const int oldItem = itemOf(block->elementId());
  const int oldHeader = headerOf(block->elementId());
  const int newItem = itemOf(element);
  if (newItem < 0) return;
  for (DocNode* child = block->firstChild(); child; child = child->next()) {
    int id = child->elementId();
    // From UL to DL each LI is paired with a DD; from UL to OL an LI already fits and is skipped.
    // The test for a negative id keeps such a child from matching an item or header id that is
    // itself negative.
    if (id < 0 || (id != oldItem && id != oldHeader) || id == newItem) continue;
    nodes_.push_back(child);
    // The length is read anew for each item, so that it lands behind the one before and the order
    // of nodes_ is kept.
    uint32_t end = fragment->root()->length();
    DocLocation after(fragment->root(), end, end);
    fragment->insertNodeAt(after, new_element_node(*fragment, newItem));
  }
}

std::string ChangeBlockCommand::makeMacroString() {
  return format_command_call(commandName(), name_.c_str(), true);
}

void ChangeBlockCommand::exchange() {
  RulesCheckedView* v = view();
  v->beginEdit();
  catch_frame(
      [&] {
        DocNode* other = fragment_->root()->firstChild();
        for (DocNode*& node : nodes_) {
          if (!other) break;
          // Read before the exchange, because afterwards other stands in the document and no
          // longer leads to the rest of the fragment.
          DocNode* next = other->next();
          DocLocation there(node, 0, 0);
          // When the selection lies directly in the node going out, the stored location itself is
          // handed to replaceNode, as it is the one selected at the end.
          DocLocation& at = node == selection_->node() ? *selection_ : there;
          DocLocation incoming(other, 0, 0);
          v->replaceNode(at, incoming, fragment_.get());
          // The node that came in is the one the next exchange takes out.
          node = other;
          other = next;
        }
      },
      [&] { v->endEdit(); });
  v->endEdit();
  v->setSelection(*selection_);
}

void ChangeBlockCommand::exchangeInUpdate() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  // If the exchange fails, the handler ends the update that was begun, so that the view is not
  // left inside it.
  catch_frame([&] { exchange(); }, [&] { v->endUpdate(true); });
  v->endUpdate(true);
  v->redisplay();
}

void ChangeBlockCommand::doIt() {
  exchangeInUpdate();
  EditCommand::doIt();
}

void ChangeBlockCommand::undo() {
  exchangeInUpdate();
  EditCommand::undo();
}

void ChangeBlockCommand::redo() {
  exchangeInUpdate();
  EditCommand::redo();
}
