/*
 * Chooses between the base class's script reading and a dialog passed by pointer, after one
 * writability test that covers both. On the dialog route the element the dialog returns becomes
 * the scratch element, from which the command goes on.
 */
#include "commands/html/edit_input_attributes_command.h"

#include "commands/html/html_attribute_command.h"
#include "commands/html/html_property_dialogs.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

EditInputAttributesCommand::EditInputAttributesCommand(int16_t number, HtmlView* view)
    : AttributeCommand(number, view) {}

EditInputAttributesCommand::~EditInputAttributesCommand() = default;

void EditInputAttributesCommand::readArguments(CommandRequest& request) {
  auto refuse = [] { raise_failure(&cancel_failure()); };
  const DocLocation& selection = view()->selection();
  if (!DocRootNode::isWritableAt(selection)) return refuse();
  if (request.argCursor()) return AttributeCommand::readArguments(request);
  // The argument kind is checked before the cast; any other kind gives null and is refused below.
  auto* dialog = request.argType() == arg_kind::kPointer ? static_cast<InputPropertiesDialog*>(request.argPointer())
                                                           : nullptr;
  const EditableRules* rules = view()->document() ? view()->document()->elementRules() : nullptr;
  DocNode* node = html_selected_node(selection);
  // The order matters: the node is known to be an Element before it is cast, and prepare runs
  // before target_ is used.
  if (!dialog || !rules || !node || node->nodeKind() != NodeKind::Element || !prepare(static_cast<ElementNode*>(node))) return refuse();
  ElementNode* changed = dialog->applyToElement(*target_, *rules);
  if (!changed) return refuse();
  // The old scratch is deleted only once a replacement exists; from here the command holds the
  // dialog's element in its place.
  delete scratch_;
  scratch_ = changed;
  markContentReference();
}
