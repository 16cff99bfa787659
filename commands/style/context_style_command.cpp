/*
 * Adds, changes (77) or removes (78) a context-sensitive style using the contents of the Edit
 * Styles dialog. Reading the arguments checks the input and prepares the entry while the display
 * options stay untouched. Do, undo and redo then call exchange(), which passes entries between
 * command and options, and after it showChange(), which needs the style id that exchange() left.
 */
#include "commands/style/context_style_command.h"

#include "commands/style/style_dialog_request.h"
#include "document/command/command_request.h"
#include "gui/style_dialogs/edit_styles_dialog.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "styles/display_options.h"
#include "styles/style_selector_parser.h"
#include "views/docwindow/doc_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

}  // namespace

ContextStyleCommand::ContextStyleCommand(int16_t number, RulesCheckedView* view)
    : EditCommand(number, view), view_(dynamic_cast<DocView*>(view)) {
  setCausesChange(true);
  setUndoable(true);
}

ContextStyleCommand::~ContextStyleCommand() = default;

void ContextStyleCommand::readArguments(CommandRequest& request) {
  // A request with an argument cursor is treated as having no dialog and is refused.
  auto* dialog = dynamic_cast<EditStylesDialog*>(request.argCursor() ? nullptr : request_dialog(request));
  options_ = view_ ? view_->displayOptions() : nullptr;
  // The dialog must be working on this very window's options, or its style ids would refer to
  // another set.
  if (!dialog || !options_ || dialog->options() != options_) return refuse_style_dialog_request(request);
  const std::string name = dialog->styleName();
  if (commandNumber() == 78) {
    styleId_ = options_->styleId(name.c_str());
    // Only a context-sensitive entry goes; an element's own style stays.
    if (!options_->isValidStyleId(styleId_) || !options_->ruleOfStyle(styleId_)) return cancel();
  } else {
    readEntry(*dialog);
  }
  dialog_ = dialog;
}

void ContextStyleCommand::readEntry(EditStylesDialog& dialog) {
  const EditableRules* rules = options_->rules();
  const std::string name = dialog.styleName();
  const int element = rules ? element_index_by_name(*rules, dialog.elementText().c_str()) : -1;
  if (name.empty() || element < 0) return cancel();
  const uint16_t named = options_->styleId(name.c_str());
  // The style whose record is copied: the edited one for 77, otherwise the style named after the
  // element.
  uint16_t base = 0xFFFF;
  if (commandNumber() == 77) {
    styleId_ = dialog.selectedStyleId();
    if (!options_->isValidStyleId(styleId_)) return cancel();
    // A new name must not take another style's place.
    if (options_->isValidStyleId(named) && named != styleId_) return cancel();
    base = styleId_;
  } else {
    if (options_->isValidStyleId(named)) return cancel();
    base = options_->styleId(dialog.elementText().c_str());
  }
  const StyleRecord* record = options_->styleById(base);
  if (!record) return cancel();
  // The selector as the dialog gives it; a parse error has been shown.
  StyleSelectorParser parser(*rules);
  // Both parses below work on this one result, which is cloned only once the position and name are
  // set too.
  parser.result().setElementId(element);
  const std::string conditions = dialog.attributesText();
  parser.setInput(conditions.c_str());
  if (!parser.parseAttributeConditions()) return cancel();
  const std::string ancestors = dialog.ancestorsText();
  parser.setInput(ancestors.c_str());
  if (!parser.parseAncestors()) return cancel();
  parser.result().setPosition(dialog.positionValue());
  parser.result().setName(name);
  entry_ = std::make_unique<StyleEntryInfo>();
  entry_->name = name;
  // Cloned because the options keep their own record, while the entry is handed back and forth.
  entry_->record = options_->cloneStyle(*record);
  entry_->rule = parser.result().clone();
}

void ContextStyleCommand::exchange() {
  // A change swaps the two entries, so the same step also reverses it. The id is stored anew
  // because the next exchange looks the entry up by it.
  if (commandNumber() == 77) {
    std::unique_ptr<StyleEntryInfo> old = options_->styleEntry(styleId_);
    styleId_ = options_->addStyleFromInfo(entry_.get());
    entry_ = std::move(old);
  } else if (entry_) {
    styleId_ = options_->addStyleFromInfo(entry_.get());
    entry_.reset();
  } else {
    entry_ = options_->styleEntry(styleId_);
  }
}

void ContextStyleCommand::showChange(int modifications) {
  if (modifications > 0)
    options_->addModifications(modifications);
  else
    options_->subtractModifications(-modifications);
  // Which style an element takes may have changed anywhere.
  view_->beginUpdate();
  view_->suspendAndRebuildFormats();
  view_->endUpdate(true);
  // The dialog from the request serves the first run only; later runs ask for the current one, as
  // the first may be closed by then.
  EditStylesDialog* dialog = dialog_ ? dialog_ : edit_styles_dialog();
  dialog_ = nullptr;
  if (dialog && dialog->options() == options_) {
    // An id that is no longer valid, as after a removal, gives the dialog an empty name.
    dialog->applyChanges(options_->isValidStyleId(styleId_) ? options_->styleName(styleId_) : "");
  }
}

void ContextStyleCommand::doIt() {
  exchange();
  showChange(1);
  EditCommand::doIt();
}

void ContextStyleCommand::undo() {
  exchange();
  showChange(-1);
  EditCommand::undo();
}

void ContextStyleCommand::redo() {
  exchange();
  showChange(1);
  EditCommand::redo();
}
