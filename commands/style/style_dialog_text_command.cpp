/*
 * Carries a text from one dialog to another in two steps. readArguments takes it from the issuing
 * dialog into text_, and doIt gives it to the receiving dialog, with the command number choosing
 * the pair in both switches. A new number therefore needs a case in each.
 */
#include "commands/style/style_dialog_text_command.h"

#include "commands/style/style_dialog_request.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "gui/style_dialogs/attribute_condition_dialogs.h"
#include "gui/style_dialogs/edit_styles_dialog.h"
#include "gui/element_dialogs/element_name_dialogs.h"
#include "h/command_numbers.h"

StyleDialogTextCommand::StyleDialogTextCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view) {
  setUndoable(true);
}

void StyleDialogTextCommand::readArguments(CommandRequest& request) {
  // A request with an argument list counts as having no dialog, so each case below falls through
  // to the refusal. A dialog of the wrong type for the command number ends there too.
  DialogBase* dialog = request.argCursor() ? nullptr : request_dialog(request);
  switch (commandNumber()) {
    case cmd::kIntCr13:
      if (auto* assign = dynamic_cast<AssignAttributeValueDialog*>(dialog)) return void(text_ = assign->assignmentText());
      break;
    case cmd::kIntCr8:
      if (auto* attributes = dynamic_cast<SpecifyAttributesDialog*>(dialog))
        return void(text_ = attributes->conditionsText());
      break;
    case cmd::kIntCr9:
      if (auto* parents = dynamic_cast<EditParentsDialog*>(dialog)) return void(text_ = parents->parentsText());
      break;
    case cmd::kIntCr7:
      if (auto* select = dynamic_cast<SelectElementDialog*>(dialog)) return void(text_ = select->selectedName());
      break;
    default:
      // Any dialog will do here, and text_ stays empty.
      if (dialog) return;
      break;
  }
  refuse_style_dialog_request(request);
}

void StyleDialogTextCommand::doIt() {
  // The receiving dialog is looked up only now. If there is none, the text is dropped and the
  // command still completes.
  EditStylesDialog* styles = edit_styles_dialog();
  switch (commandNumber()) {
    case cmd::kIntCr13:
      if (SpecifyAttributesDialog* attributes = specify_attributes_dialog()) attributes->addCondition(text_);
      break;
    case cmd::kIntCr8:
      if (styles) styles->setAttributesText(text_.c_str());
      break;
    case cmd::kIntCr9:
      if (styles) styles->setAncestorsText(text_.c_str());
      break;
    case cmd::kIntCr7:
      if (styles) styles->checkElementChanged(text_.c_str());
      break;
    default:
      break;
  }
  EditCommand::doIt();
}
