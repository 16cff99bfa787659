/*
 * Runs the image dialog against a scratch attribute list and passes the outcome to checkChanges,
 * so that a cancelled dialog leaves the selected element as it was. A request with an argument
 * cursor goes to the base class's reading instead.
 */
#include "commands/html/edit_image_attributes_command.h"

#include "commands/html/html_property_dialogs.h"
#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

EditImageAttributesCommand::EditImageAttributesCommand(int16_t number, HtmlView* view)
    : HtmlAttributeCommand(number, view) {}

EditImageAttributesCommand::~EditImageAttributesCommand() = default;

void EditImageAttributesCommand::readArguments(CommandRequest& request) {
  if (request.argCursor()) return HtmlAttributeCommand::readArguments(request);
  HtmlView& window = *htmlView();
  DocNode* node = html_selected_node(window.selection());
  bool element = node && (node->nodeKind() == NodeKind::Element || node->nodeKind() == NodeKind::TablePart);
  // The kind test must pass before the cast, and prepare must succeed before target_ and scratch_
  // are dereferenced.
  if (!element || !prepare(static_cast<ElementNode*>(node))) return raise_failure(&cancel_failure());
  scratch_->copyAttributesFrom(*target_);
  // The last argument is true only for the validating command number.
  if (!edit_image_properties(window, *scratch_, commandNumber() == cmd::kValidateEditImageAttrs))
    return raise_failure(&cancel_failure());
  checkChanges();
}
