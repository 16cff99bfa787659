/*
 * Builds a complete replacement attribute list on a scratch element, then swaps it with the
 * target's. readArguments picks the target, has prepare make an empty scratch, fills it from a
 * script, a markup string or a dialog record, and derives the content-reference flag last, from
 * the finished list. Because a swap is its own inverse, doIt, undo and redo all run the same
 * exchange, and the scratch element holds whichever list is not in the document. makeMacroString
 * depends on that state: it expects the new list on the target and the old one on the scratch.
 */
#include "commands/elements/attribute_command.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/core/editing_services.h"
#include "commands/core/window_hooks.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

bool is_attribute_element(const DocNode* node) { return node && (node->nodeKind() == NodeKind::Element || node->nodeKind() == NodeKind::TablePart); }

// The pair of the element's attribute list with that definition index,
// or -1.
int pair_of(const ElementNode& element, int attribute, const AttributeRules& rules) {
  // i is a position in this element's own list, while attribute is an index into the rules'
  // definitions; the two numberings must not be mixed.
  for (uint32_t i = 0; i < element.attributeCount(); ++i)
    if (element.attributeIndexAt(i, rules) == attribute) return static_cast<int>(i);
  return -1;
}

}  // namespace

AttributeCommand::AttributeCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

// The command owns the scratch element only; the target stays the document's.
AttributeCommand::~AttributeCommand() { delete scratch_; }

// The tests come before any member is changed, so a refusal leaves an earlier target and scratch
// as they were. The scratch starts without attributes, and each caller decides whether to copy the
// target's list first.
bool AttributeCommand::prepare(ElementNode* target) {
  Document* doc = view_ ? view_->document() : nullptr;
  if (!doc || !is_attribute_element(target) || !doc->hasEditableAttributes(target)) return false;
  target_ = target;
  delete scratch_;
  scratch_ = nullptr;
  if (target->nodeKind() == NodeKind::TablePart)
    scratch_ = new TablePartNode(target->elementId(), static_cast<TablePartNode*>(target)->role());
  else
    scratch_ = new ElementNode(target->elementId());
  return true;
}

// A null value and an empty one both mean removal. Removing an attribute the scratch does not have
// changes nothing, as pair_of then gives -1.
void AttributeCommand::setOrRemove(const char* name, const char* value) {
  BuilderAttributeRules rules(*view_->document()->elementRules());
  if (value && *value) {
    scratch_->setAttribute(name, rules, value);
    return;
  }
  int pair = pair_of(*scratch_, scratch_->attributeIndex(name, rules), rules);
  if (pair >= 0) scratch_->removeAttributeAt(static_cast<uint32_t>(pair));
}

void AttributeCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    auto* node = view_ ? view_->selection().node() : nullptr;
    // The selection's node is cast only after its kind is checked; any other node goes on as null,
    // which prepare refuses.
    if (!prepare(is_attribute_element(node) ? static_cast<ElementNode*>(node) : nullptr)) return refuse();
    readScript(*cursor);
    if (failure_pending()) return;
    cursor->finish();
  } else if (const char* text = request.stringArg()) {
    auto* node = view_ ? view_->selection().node() : nullptr;
    if (!prepare(is_attribute_element(node) ? static_cast<ElementNode*>(node) : nullptr)) return refuse();
    readMarkup(text);
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    auto* record = static_cast<AttributeRecord*>(request.argPointer());
    if (!prepare(record->element)) return refuse();
    // The record may name only some attributes, so the scratch starts as a full copy of the
    // target's list and the named ones are changed on it.
    scratch_->copyAttributesFrom(*target_);
    for (int32_t i = 0; i < record->count && record->names && record->values; ++i)
      if (record->names[i]) setOrRemove(record->names[i], record->values[i]);
  } else {
    return refuse();
  }
  // A reader that failed may have left the scratch half filled, so nothing is derived from it.
  if (failure_pending()) return;
  markContentReference();
  // An element empty by content reference is written without content and
  // end tag: content it kept would land in its parent on the next import.
  if (scratch_->hasFlag(node_flag::kContentRef) && !target_->hasFlag(node_flag::kContentRef) &&
      target_->length() > 0) {
    beep_refusal();
    return refuse();
  }
}

// Unlike the other two sources, a script starts from the empty scratch and copies the untouched
// attributes afterwards, which is what puts the script's pairs first.
void AttributeCommand::readScript(ArgCursor& cursor) {
  BuilderAttributeRules rules(*view_->document()->elementRules());
  if (cursor.peekIsList()) {
    // The pairs in their order, then the target's other attributes in
    // theirs: a recorded list replays to the same list in the same order.
    std::vector<int> mentioned;
    cursor.enterList();
    while (!failure_pending() && !cursor.atEnd()) {
      const char* name = cursor.getString();
      const char* value = failure_pending() ? nullptr : cursor.getString();
      if (failure_pending()) return;
      int attribute = target_->attributeIndex(name, rules);
      // In the list form a name without an index is passed over, while the single form refuses it.
      // Its value has already been read, so the cursor stays on a pair boundary.
      if (attribute < 0) continue;
      // Removed attributes are noted too; otherwise the loop below would copy their old values
      // back. With A=1 B=2 on the target, the pairs B "" and C "3" give C=3 A=1.
      mentioned.push_back(attribute);
      setOrRemove(name, value);
    }
    if (failure_pending()) return;
    cursor.leaveList();
    for (uint32_t i = 0; i < target_->attributeCount(); ++i) {
      int attribute = target_->attributeIndexAt(i, rules);
      if (std::find(mentioned.begin(), mentioned.end(), attribute) == mentioned.end())
        scratch_->addAttribute(attribute, rules, target_->valueAt(i));
    }
    return;
  }
  const char* name = cursor.getString();
  if (failure_pending()) return;
  // The end of the arguments tells NAME alone, a removal, from NAME with an empty text, which sets
  // the attribute to that text. For this reason the value is added directly below and not through
  // setOrRemove.
  const char* value = cursor.atEnd() ? nullptr : cursor.getString();
  if (failure_pending()) return;
  int attribute = target_->attributeIndex(name, rules);
  if (attribute < 0) return refuse();
  auto copy = [&](uint32_t i) { scratch_->addAttribute(target_->attributeIndexAt(i, rules), rules, target_->valueAt(i)); };
  if (value) {
    // The new value first; the old value of that attribute goes.
    scratch_->addAttribute(attribute, rules, value);
    for (uint32_t i = 0; i < target_->attributeCount(); ++i)
      if (target_->attributeIndexAt(i, rules) != attribute) copy(i);
    return;
  }
  // When the target lacks the attribute, skip is -1, matches no position, and the whole list is
  // copied unchanged.
  int skip = pair_of(*target_, attribute, rules);
  for (uint32_t i = 0; i < target_->attributeCount(); ++i)
    if (static_cast<int>(i) != skip) copy(i);
}

// Parses the text into a temporary document made with the same compiled rules, so that its element
// ids can be compared with the target's. Only the first child of the root is looked at, and it
// must have the target's type.
void AttributeCommand::readMarkup(const char* text) {
  Document* doc = view_->document();
  CompiledRules* compiled = doc->rules();
  if (!compiled) return refuse();
  std::unique_ptr<Document> parsed(Document::withRules(compiled));
  bool ok = false;
  // A failure while parsing is cleared here and leaves ok false, so bad markup ends in the
  // ordinary refusal below.
  catch_frame(
      [&] {
        auto parse = editing_services().parseInto;
        ok = parse ? parse(parsed.get(), text, false, false) : parse_into_document(*parsed, text);
      },
      [] { set_pending_failure(nullptr); });
  DocNode* first = ok ? parsed->root()->firstChild() : nullptr;
  if (!first || first->elementId() != target_->elementId()) return refuse();
  // Attributes the tag does not mention keep their values, since the tag's pairs are applied over
  // a copy of the old list.
  scratch_->copyAttributesFrom(*target_);
  if (!is_attribute_element(first)) return;
  BuilderAttributeRules rules(*doc->elementRules());
  auto* element = static_cast<ElementNode*>(first);
  for (uint32_t i = 0; i < element->attributeCount(); ++i) {
    const char* name = rules.attributeName(element->attributeIndexAt(i, rules));
    if (name) setOrRemove(name, element->valueAt(i));
  }
}

// Sets or clears the flag to match the current scratch list and leaves the other flag bits alone.
// It has to run after the last change to the list.
void AttributeCommand::markContentReference() {
  const EditableRules* rules = view_->document()->elementRules();
  BuilderAttributeRules attributes(*rules);
  uint16_t flags = scratch_->flags();
  bool conref = false;
  for (uint32_t i = 0; i < scratch_->attributeCount(); ++i)
    if (rules->attributeDefaultKind(scratch_->attributeIndexAt(i, attributes)) == default_kind::kConref) conref = true;
  scratch_->setFlags(conref ? static_cast<uint16_t>(flags | node_flag::kContentRef)
                            : static_cast<uint16_t>(flags & ~node_flag::kContentRef));
}

void AttributeCommand::exchange() {
  view_->beginUpdate();
  view_->exchangeAttributes(*target_, *scratch_);
  view_->redisplay();
  view_->endUpdate(true);
  set_ancestry_entry_node(view_, target_);
}

void AttributeCommand::doIt() {
  exchange();
  EditCommand::doIt();
}

void AttributeCommand::undo() {
  exchange();
  EditCommand::undo();
}

void AttributeCommand::redo() {
  exchange();
  EditCommand::redo();
}

// Clearing the pointer keeps the destructor from deleting the scratch twice and makes
// makeMacroString fall back to the base class's text.
void AttributeCommand::release() {
  delete scratch_;
  scratch_ = nullptr;
  EditCommand::release();
}

// Valid after a do or redo, when the target carries the new list. If A=1 B=2 became A=5, the first
// loop writes "A" "5" and the second adds "B" "" for the lost attribute.
std::string AttributeCommand::makeMacroString() {
  if (!target_ || !scratch_) return EditCommand::makeMacroString();
  BuilderAttributeRules rules(*view_->document()->elementRules());
  std::string list = "(";
  auto add = [&](const char* name, const char* value) {
    // The opening parenthesis already counts as one character, so only a longer list needs a
    // separating space.
    if (list.size() > 1) list += ' ';
    list += '"';
    list += escape_macro_string(name ? name : "");
    list += "\" \"";
    list += escape_macro_string(value ? value : "");
    list += '"';
  };
  for (uint32_t i = 0; i < target_->attributeCount(); ++i)
    add(rules.attributeName(target_->attributeIndexAt(i, rules)), target_->valueAt(i));
  // After the exchange the scratch element holds the old list.
  for (uint32_t i = 0; i < scratch_->attributeCount(); ++i) {
    int attribute = scratch_->attributeIndexAt(i, rules);
    if (pair_of(*target_, attribute, rules) < 0) add(rules.attributeName(attribute), "");
  }
  list += ')';
  return format_command_call(commandName(), list.c_str(), false);
}
