/*
 * Replaces a text area by swapping whole nodes rather than editing one in place. readArguments
 * finds the current node and gets a replacement from readScript or the dialog; exchange then
 * trades current_ and replacement_, so the same step serves doIt, undo and redo. One of the two is
 * in the document and the other is held by the command. makeMacroString describes whichever node
 * is current.
 */
#include "commands/html/edit_textarea_attributes_command.h"

#include <string>

#include "commands/html/html_attribute_command.h"
#include "commands/html/html_property_dialogs.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "document/tree/counted_string.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

namespace {

// The order is that of the script arguments and of the macro form, so reading and recording must
// both follow it.
constexpr const char* kTextAreaAttributes[] = {"NAME", "ROWS", "COLS", "WRAP"};

void refuse() { raise_failure(&cancel_failure()); }

// The element's own text (a TEXTAREA holds no child nodes; any place a
// child would take is left out).
std::string text_of(DocNode* node) {
  auto* element = static_cast<TextNode*>(node);
  std::string text;
  // A place taken by a child shows as a zero byte and is skipped, so the result can be shorter
  // than the node's length.
  for (uint32_t i = 0; i < node->length(); ++i)
    if (char c = element->text().data()[i]) text += c;
  return text;
}

}  // namespace

EditTextAreaAttributesCommand::EditTextAreaAttributesCommand(int16_t number, HtmlView* view)
    : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

EditTextAreaAttributesCommand::~EditTextAreaAttributesCommand() {
  // After doIt or redo this is the old element, after undo the new one; it is null when reading
  // was refused before a replacement was made.
  if (replacement_) replacement_->destroyTree();
}

void EditTextAreaAttributesCommand::readArguments(CommandRequest& request) {
  // The caret may stand in the TEXTAREA's text.
  current_ = view_->findAncestorElement(html_selected_node(view_->selection()), view_->textareaId());
  // The casts of current_ to ElementNode further down rely on this kind test.
  if (!current_ || current_->nodeKind() != NodeKind::Element || !current_->parent())
    return refuse();
  // A script request without a cursor also goes this way and is refused in readScript.
  if (request.fromScript() || request.argCursor()) return readScript(request);
  auto* dialog = request.argType() == arg_kind::kPointer ? static_cast<TextAreaPropertiesDialog*>(request.argPointer())
                                                           : nullptr;
  const EditableRules* rules = view_->document()->elementRules();
  if (!dialog || !rules) return refuse();
  replacement_ = dialog->applyToElement(*static_cast<ElementNode*>(current_), *rules);
  if (!replacement_) refuse();
}

void EditTextAreaAttributesCommand::readScript(CommandRequest& request) {
  ArgCursor* cursor = request.argCursor();
  const EditableRules* rules = view_->document()->elementRules();
  if (!cursor || !rules) return refuse();
  BuilderAttributeRules attributes(*rules);
  auto* replacement = new ElementNode(current_->elementId());
  // Stored at once, so the destructor disposes of the element when a bad argument ends the reading
  // early.
  replacement_ = replacement;
  // Brings over attributes that the script cannot name. The old text is not copied.
  replacement->copyAttributesFrom(*static_cast<ElementNode*>(current_));
  for (const char* name : kTextAreaAttributes) {
    // A missing argument counts as an empty one: with only "a" and "5" given, NAME and ROWS are
    // set while COLS and WRAP take the removal path below.
    const char* value = cursor->atEnd() ? nullptr : cursor->getString();
    // getString can leave a failure pending, so its result is not used before this test.
    if (failure_pending()) return;
    if (value && *value) {
      replacement->setAttribute(name, attributes, value);
      continue;
    }
    int index = replacement->attributeIndex(name, attributes);
    for (uint32_t i = 0; i < replacement->attributeCount(); ++i)
      if (replacement->attributeIndexAt(i, attributes) == index) replacement->removeAttributeAt(i);
  }
  const char* text = cursor->atEnd() ? nullptr : cursor->getString();
  if (failure_pending()) return;
  // With the fifth string missing or empty, the replacement gets no text.
  if (text && *text) replacement->setText(CountedString(text));
  cursor->finish();
}

std::string EditTextAreaAttributesCommand::makeMacroString() {
  const EditableRules* rules = view_->document() ? view_->document()->elementRules() : nullptr;
  // Values are taken from current_, so the new ones are recorded only once exchange has put the
  // replacement in the document.
  if (!current_ || current_->nodeKind() != NodeKind::Element || !rules) return EditCommand::makeMacroString();
  BuilderAttributeRules attributes(*rules);
  auto* element = static_cast<ElementNode*>(current_);
  std::string text;
  auto add = [&](const std::string& value) {
    // The first value adds at least its two quotes, so every later one gets a separating space
    // even after empty values, as in "a" "" "40" "" "hi".
    if (!text.empty()) text += ' ';
    text += '"' + escape_macro_string(value.c_str()) + '"';
  };
  for (const char* name : kTextAreaAttributes) {
    const char* value = element->specifiedValue(element->attributeIndex(name, attributes), attributes);
    add(value ? value : "");
  }
  add(text_of(current_));
  return format_command_call(commandName(), text.c_str(), false);
}

void EditTextAreaAttributesCommand::exchange() {
  Document* doc = view_->document();
  view_->beginUpdate();
  DocLocation at(current_, 0, 0);
  // The call returns the node taken out and leaves the location on the node put in; the two
  // members are set from these, which makes the next exchange the reverse of this one.
  DocNode* out = doc->transplantNodeAt(at, replacement_);
  replacement_ = out;
  current_ = at.node();
  // Done inside the update bracket and before the caret is set, so the selection goes to a node
  // whose format has been refreshed.
  view_->refreshNodeFormat(current_);
  view_->refreshViews();
  view_->endUpdate(true);
  view_->setSelection(DocLocation(current_, 0, 0));
}

void EditTextAreaAttributesCommand::doIt() {
  exchange();
  EditCommand::doIt();
}

void EditTextAreaAttributesCommand::undo() {
  exchange();
  EditCommand::undo();
}

void EditTextAreaAttributesCommand::redo() {
  exchange();
  EditCommand::redo();
}
