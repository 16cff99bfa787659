/*
 * Links the selection by building an A in a separate fragment and swapping it into the document.
 * Reading the arguments fixes the range, checks the rules, asks for the address and builds the
 * fragment, all of which doIt relies on. insert, shared by doIt and redo, moves the selected
 * content into the A and then the A into the document; undo makes the two swaps backwards.
 * selection_, fragment_ and anchor_ stay with the command, so a later redo reuses the same nodes.
 */
#include "commands/html/insert_anchor_command.h"

#include <string>

#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

// The whole content of a node, its affixes left out.
DocLocation content_of(DocNode* node) {
  return DocLocation(node, content_start(node), content_end(node));
}

}  // namespace

InsertAnchorCommand::InsertAnchorCommand(int16_t number, HtmlView* view) : DocumentCommand(number, view), html_(view) {}

// The fragment holds the new structure while undone, what the selection
// held otherwise; either way it goes with the command.
InsertAnchorCommand::~InsertAnchorCommand() = default;

void InsertAnchorCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  Document* doc = document();
  if (!doc || !doc->elementRules() || html_->aId() < 0) return refuse();
  selection_ = std::make_unique<DocLocation>(html_->selection());
  // An object shown as a box (an image) is linked whole: the caret in it,
  // or the range covering just it.
  DocNode* node = selection_->node();
  if (node && selection_->end() == selection_->start() + 1) {
    DocNode* child = node->childAtOrAfter(selection_->start());
    // childAtOrAfter may return a later child, so its index is compared with the start.
    if (child && child->index() == selection_->start() && html_->isReplacedBox(child)) node = child;
  }
  if (node && node->parent() && html_->isReplacedBox(node)) {
    object_ = node;
    // An image at index 4 of a P becomes the range 4 to 5 in that P.
    selection_->set(node->index(), node->index() + 1, node->parent());
  }
  hasContent_ = !selection_->isCaret();
  // The check comes before the dialog, so a refused place asks the user nothing, and before
  // buildFragment, which needs the wrapper_ that rulesPermission may choose.
  checkRules();
  if (failure_pending()) return;
  auto run = html_view_hooks().runUrlDialog;
  std::string url;
  std::string target;
  // A missing dialog hook ends like a dialog that returns false.
  if (!run || !run(&url, &target)) return refuse();
  buildFragment(url, target);
}

int InsertAnchorCommand::rulesPermission() {
  if (html_->canSurround(*selection_, html_->aId(), false) != 0) return 2;
  // Only a caret falls back to a new P around the A; a range that A cannot surround is refused.
  if (selection_->isCaret() && html_->pId() >= 0 && html_->canInsert(*selection_, html_->pId(), false) != 0) {
    wrapper_ = html_->pId();
    return 2;
  }
  beep_refusal();
  return 0;
}

void InsertAnchorCommand::buildFragment(const std::string& url, const std::string& target) {
  Document* doc = document();
  EditableRules& rules = *doc->elementRules();
  fragment_.reset(Document::withRulesOf(doc));
  DocLocation at(fragment_->root(), 0, 0);
  if (wrapper_ >= 0) {
    auto* wrapper = new ElementNode(wrapper_);
    fragment_->insertNodeAt(at, wrapper);
    // The A now goes inside the P instead of straight under the fragment's root.
    at.set(0, 0, wrapper);
  }
  auto* anchor = new ElementNode(html_->aId());
  BuilderAttributeRules attributes(rules);
  if (!url.empty()) anchor->setAttribute("HREF", attributes, url.c_str());
  if (!target.empty()) anchor->setAttribute("TARGET", attributes, target.c_str());
  fragment_->insertNodeAt(at, anchor);
  anchor_ = anchor;
  if (!object_ && !hasContent_) {
    // With nothing selected the link needs text of its own: the address, or the target name when
    // the address is empty.
    const std::string& text = url.empty() ? target : url;
    if (!text.empty()) {
      DocLocation inside(anchor, 0, 0);
      fragment_->insertTextAt(inside, text.c_str());
    }
  }
}

void InsertAnchorCommand::insert() {
  RulesCheckedView* v = view();
  v->beginEdit();
  catch_frame(
      [&] {
        // What was selected moves into the new A ...
        DocNode* deepest = fragment_->root();
        while (deepest->firstChild()) deepest = deepest->firstChild();
        DocLocation caret(deepest, 0, 0);
        // A range moves its content into the A; for a caret the swapped ranges are both empty.
        v->swapWithFragment(*selection_, caret, fragment_.get(), nullptr);
        // ... then the new structure goes where the selection was.  Should
        // that fail, the content comes back out of the A first.
        DocLocation whole = content_of(fragment_->root());
        AppFail* failed = nullptr;
        catch_frame([&] { v->swapWithFragment(*selection_, whole, fragment_.get(), nullptr); },
                    [&] { failed = detach_pending_failure(); });
        // The failure was detached so that the repair can run, and is raised again afterwards; a
        // second failure inside the repair is dropped in favour of the first.
        if (failed) {
          catch_frame([&] { v->swapWithFragment(*selection_, caret, fragment_.get(), nullptr); },
                      [] { set_pending_failure(nullptr); });
          return raise_failure(failed);
        }
        DocNode* shown = object_ ? object_ : anchor_;
        v->setSelection(content_of(shown));
      },
      [&] { v->endEdit(); });
  v->endEdit();
}

void InsertAnchorCommand::doIt() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  // The handler closes the update when insert fails, and EditCommand::doIt is reached only after
  // it succeeded.
  catch_frame([&] { insert(); }, [&] { v->endUpdate(true); });
  v->endUpdate(true);
  v->redisplay();
  EditCommand::doIt();
}

void InsertAnchorCommand::redo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  catch_frame([&] { insert(); }, [&] { v->endUpdate(true); });
  v->endUpdate(true);
  v->redisplay();
  EditCommand::redo();
}

void InsertAnchorCommand::undo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  v->beginEdit();
  catch_frame(
      [&] {
        // The structure goes back into the fragment ...
        DocLocation empty(fragment_->root(), 0, 0);
        // The structure must leave first: its range in the document is then empty and ready to
        // take the old content.
        v->swapWithFragment(*selection_, empty, fragment_.get(), nullptr);
        // ... and the former content back out of the A.
        if (hasContent_) {
          DocLocation content = content_of(anchor_);
          v->swapWithFragment(*selection_, content, fragment_.get(), nullptr);
        }
        if (object_)
          v->setSelection(DocLocation(object_, 0, 0));
        else
          v->setSelection(*selection_);
      },
      [&] {
        v->endEdit();
        v->endUpdate(true);
      });
  v->endEdit();
  v->endUpdate(true);
  v->redisplay();
  EditCommand::undo();
}
