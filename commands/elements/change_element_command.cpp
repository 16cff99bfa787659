/*
 * Replaces the selected element by a node of another type, or of the same type with other
 * attributes. parseArguments finds the selected node, reads the element name or tag string and
 * builds the replacement; performFinal runs the base class's perform and then selects the node now
 * in the document. swapFragment exchanges the roles of selected_ and node_ along with the nodes,
 * so doIt, undo and redo can share that one path. The command owns node_ until newFragment puts it
 * into the fragment.
 */
#include "commands/elements/change_element_command.h"

#include "commands/core/editing_services.h"
#include "commands/core/window_hooks.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/editing/tag_string_parser.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

// The node a selection stands for: the one child its range covers
// exactly, else its own node.
DocNode* selected_node(const DocLocation& selection) {
  DocNode* node = selection.node();
  if (!node) return nullptr;
  // The child's index is compared because childAtOrAfter may give a later child. For a range 2 to
  // 3, a child at index 2 is taken, but one at index 4 is not, and the containing node stands.
  if (selection.end() == selection.start() + 1) {
    DocNode* child = node->childAtOrAfter(selection.start());
    if (child && child->index() == selection.start()) return child;
  }
  return node;
}

}  // namespace

ChangeElementCommand::ChangeElementCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

ChangeElementCommand::~ChangeElementCommand() {
  // Once a node has gone into the fragment, node_ is no longer this command's to delete, whichever
  // of the two exchanged nodes it points to.
  if (!nodeInFragment_) delete node_;
}

bool ChangeElementCommand::usesTagString() const {
  int16_t n = commandNumber();
  return n == cmd::kChangeMarkupFromFind || n == cmd::kReplaceAllElements || n == cmd::kFindAndReplaceElements;
}

// False can come with or without a pending failure; the caller raises the refusal only in the
// second case. An empty name counts as no argument.
bool ChangeElementCommand::parseElementArgument(CommandRequest& request) {
  scripted_ = request.argCursor() != nullptr;
  bool tagString = usesTagString();
  if (ArgCursor* cursor = request.argCursor()) {
    // No argument is the script error the cursor raises.
    const char* text = cursor->getString();
    if (failure_pending()) return false;
    if (tagString) {
      findText_ = text ? text : "";
      if (view()->parseTagString(findText_.c_str()) <= 0 || !view()->tagParser()->firstItem()) return false;
      elementName_ = view()->tagParser()->firstItem()->name();
    } else {
      elementName_ = text ? text : "";
    }
  } else if (const char* text = request.stringArg()) {
    elementName_ = text;
    if (tagString) {
      findText_ = text;
      // Text from the dialogs may be a bare element name, which is used as it stands; only text
      // starting with '<' goes through the tag parser.
      if (text[0] == '<') {
        if (view()->parseTagString(text) <= 0 || !view()->tagParser()->firstItem()) return false;
        elementName_ = view()->tagParser()->firstItem()->name();
      }
    }
  } else if (request.argType() == arg_kind::kObject && request.argPointer()) {
    const char* name = static_cast<ScriptObj*>(request.argPointer())->describe();
    elementName_ = name ? name : "";
  } else {
    return false;
  }
  return !elementName_.empty();
}

// The new node's class depends on whether the new type declares attributes and whether the old
// node is a table part. Old attributes are carried over by name. Null means that the change cannot
// be made, and the caller refuses.
DocNode* ChangeElementCommand::buildNode(int element) {
  EditableRules* rules = document()->elementRules();
  bool declares = rules->firstAttribute(element) != -1 && rules->attributeCount(element) > 0;
  bool tablePart = selected_->nodeKind() == NodeKind::TablePart;
  if (!declares) {
    // A table part keeps its role only through an attribute list.
    if (tablePart) return nullptr;
    return new PlainElementNode(element);
  }
  ElementNode* node = tablePart ? new TablePartNode(element, static_cast<TablePartNode*>(selected_)->role())
                                : new ElementNode(element);
  if (selected_->hasAttributeList())
    node->copyAttributesByName(*static_cast<ElementNode*>(selected_), BuilderAttributeRules(*rules));
  return node;
}

void ChangeElementCommand::parseArguments(CommandRequest& request) {
  Document* doc = document();
  if (!doc || !doc->elementRules()) return refuse();
  copyViewSelection();
  selected_ = selected_node(*selection_);
  // A node without a parent, such as the root, has no place in which it could be replaced.
  if (!selected_ || !selected_->parent() || !selected_->isElement()) return refuse();
  if (!parseElementArgument(request)) {
    // A script error raised by the cursor stays pending and is not replaced by the plain refusal.
    if (!failure_pending()) refuse();
    return;
  }
  EditableRules* rules = doc->elementRules();
  element_ = element_index_by_name(*rules, elementName_.c_str());
  if (element_ < 0) return refuse();
  node_ = buildNode(element_);
  if (!node_) return refuse();
  if (usesTagString() && !findText_.empty()) {
    // The find dialog's replacement substitution applies to the tag
    // string first.
    bool parsed = findText_[0] == '<';
    std::string replaced;
    auto substitute = editing_services().walkerReplacement;
    // An unchanged result needs no second parse: the parser still holds the items from
    // parseElementArgument.
    if (substitute && substitute(view(), findText_.c_str(), replaced) && replaced != findText_) {
      if (view()->parseTagString(replaced.c_str()) <= 0 || !view()->tagParser()->firstItem()) {
        delete node_;
        // Cleared so that the destructor does not delete the node again.
        node_ = nullptr;
        if (commandNumber() == cmd::kReplaceAllElements) return refuse();
        TagStringParser* parser = view()->tagParser();
        if (!scripted_ && parser) report_replace_error(parser->errorMessage(), parser->errorOffset());
        return refuse();
      }
      parsed = true;
    }
    if (parsed) {
      TagStringItem* item = view()->tagParser()->firstItem();
      // The node was already built for element_, so a substitution that turns the tag into another
      // type is refused.
      if (item->element() != element_) return refuse();
      attributeCheck(element_, item);
      if (node_->nodeKind() == NodeKind::Element || node_->nodeKind() == NodeKind::TablePart)
        item->applyPatterns(*static_cast<ElementNode*>(node_), BuilderAttributeRules(*rules));
    }
  }
  // Read by doIt: a scripted change must not open the attributes dialog.
  checkAttributes_ = !scripted_;
}

int ChangeElementCommand::rulesPermission() {
  // When a tag-string command meets an element already of the wanted type, the type does not
  // change, so canReplace is not asked.
  if (usesTagString() && selected_->elementId() == element_) return 2;
  return view()->canReplace(*selected_, element_, true);
}

void ChangeElementCommand::newFragment() {
  ElementCommand::newFragment();
  if (!node_ || nodeInFragment_) return;
  // Placing the node at the start of the fragment's root hands it over; the flag keeps a later
  // call from inserting it again.
  DocLocation start(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(start, node_);
  nodeInFragment_ = true;
}

// Expects selected_ in the document and node_ in the fragment, and leaves both members true to
// that rule again. With P selected and Q waiting, the first call puts Q in the document, and the
// second brings P back.
void ChangeElementCommand::swapFragment() {
  DocNode* inDocument = selected_;
  DocLocation at(inDocument, 0, 0);
  DocLocation other(node_, 0, 0);
  view()->replaceNode(at, other, fragment_);
  // The node that left is the one the next exchange brings back.
  selected_ = node_;
  node_ = inDocument;
  document()->setValidated(false);
}

void ChangeElementCommand::performFinal() {
  RulesCheckedView* v = view();
  perform();
  // Must follow perform: selected_ now names the node that came in, while the old selection may
  // refer to the one that left.
  DocLocation place(selected_, 0, 0);
  place.selectNode();
  delete selection_;
  selection_ = nullptr;
  selection_ = new DocLocation(place);
  v->setSelection(*selection_);
}

void ChangeElementCommand::doIt() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  // The handler closes the update when the body fails, so the view is not left in the middle of
  // one.
  catch_frame(
      [&] {
        performFinal();
        EditCommand::doIt();
      },
      [&] { v->endUpdate(true); });
  v->endUpdate(true);
  reselect_view(v);
  // By now selected_ is the new node. The dialog is offered only for a plain, unscripted change
  // whose new element can carry attributes, and then only if some are required or the user's
  // setting asks for it.
  if (commandNumber() != cmd::kChange || !checkAttributes_ || !selected_->hasAttributeList()) return;
  EditableRules* rules = document()->elementRules();
  if ((rules && rules->hasRequiredAttributes(element_)) || getrc_bool("prompt_for_attrs", false))
    open_registry_dialog(dlg::kElementAttributes);
}

void ChangeElementCommand::undo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  catch_frame(
      [&] {
        // The same exchange as in doIt brings the old node back, but no dialog follows.
        performFinal();
        EditCommand::undo();
      },
      [&] { v->endUpdate(true); });
  v->endUpdate(true);
  reselect_view(v);
}

void ChangeElementCommand::redo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  catch_frame(
      [&] {
        performFinal();
        EditCommand::redo();
      },
      [&] { v->endUpdate(true); });
  v->endUpdate(true);
  reselect_view(v);
}

// A plain change is recorded by element name, a change from the find dialog by its whole tag
// string so that the attribute part is kept, and the other commands without an argument.
std::string ChangeElementCommand::makeMacroString() {
  switch (commandNumber()) {
    case cmd::kChange:
      return format_command_call(commandName(), elementName_.c_str(), true);
    case cmd::kChangeMarkupFromFind:
      return format_command_call(commandName(), findText_.c_str(), true);
    default:
      return format_command_call(commandName(), nullptr, false);
  }
}
