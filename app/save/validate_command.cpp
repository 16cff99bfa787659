/*
 * Validates a document or its selection and reports the outcome. run() settles the range, turns
 * rules checking on where needed, leaves the range in the rules checker and calls
 * validate_by_parsing; it then either selects the error or reports completion. Each early way out
 * of run() raises a failure, so EditCommand::doIt is reached only after a successful validation.
 * reportCompletion is the step the HTML variant replaces: it counts extensions with a tree walk,
 * shows a dialog if some were used, and otherwise falls back to the plain message.
 */
#include "app/save/validate_command.h"

#include <memory>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/settings/app_settings.h"
#include "app/save/validation_dialogs.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/model/extension_sets.h"
#include "document/rules/rules_checker.h"
#include "document/editing/validate_by_parsing.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

ValidateCommand::ValidateCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {}

void ValidateCommand::readArguments(CommandRequest& request) {
  // A boolean held directly in the request is taken first; otherwise the argument cursor is asked.
  // With neither, quiet_ keeps its initial false.
  if (request.argType() == arg_kind::kBool) {
    quiet_ = request.intArg() != 0;
    return;
  }
  ArgCursor* cursor = request.argCursor();
  if (!cursor) return;
  if (cursor->peekIsBool()) quiet_ = cursor->getBool();
  cursor->finish();
}

// Sends the check-rules command through the normal dispatcher, inside a catch frame of its own. A
// failure there is reported and cleared here and leaves `accepted` false, so the caller sees a
// plain refusal.
bool ValidateCommand::checkRulesFirst() {
  bool accepted = false;
  catch_frame(
      [&] {
        CommandRequest request(cmd::kCheckRules);
        accepted = dispatch_command(view_, request);
      },
      [] {
        if (AppFail* failure = current_failure()) failure->report(false);
        set_pending_failure(nullptr);
      });
  return accepted;
}

void ValidateCommand::run() {
  Document* document = view_ ? view_->document() : nullptr;
  if (!document) return raise_failure(&cancel_failure());
  bool hasRules = document->rules() != nullptr;
  RulesChecker& checker = document->rulesChecker();
  // Without rules the selection is ignored and the whole document is validated; with rules, only a
  // caret means the whole document.
  whole_ = !hasRules || view_->selection().isCaret();
  // Checking is turned on only for a whole document that has rules, and only if the setting does
  // not forbid it and it is not on already. A refusal ends the validation.
  if (hasRules && whole_ && !app_settings().rules_checking_always_off && !checker.checking() &&
      !checkRulesFirst())
    return raise_failure(&cancel_failure());
  // The parse reads the selection from the checker.
  if (whole_)
    checker.setSelection(document->root(), 0, 0);
  else
    checker.setSelection(view_->selection());

  bool success = false;
  ValidationRun run;
  // This is not whole_: a whole document with rules leaves it false, and its range is the root
  // selection set in the checker above.
  run.whole = !hasRules;
  run.noAmpersand = noAmpersand();
  std::unique_ptr<DocWriter> error = validate_by_parsing(*document, success, run);
  if (error) {
    view_->beginUpdate();
    // A failure while moving the selection is held back so that endUpdate still runs and balances
    // beginUpdate; it is raised afterwards in place of the cancel failure.
    AppFail* failed = nullptr;
    catch_frame(
        [&] {
          // Start is passed twice, which puts a caret at the beginning of the error rather than
          // selecting a range.
          view_->setSelectionAt(error->node(), error->start(), error->start());
          view_->redisplay();
        },
        [&] { failed = detach_pending_failure(); });
    view_->endUpdate(true);
    document->setValidated(false);
    // The selection has been taken from the error writer by now, so it is released before a
    // failure is raised.
    error.reset();
    if (failed) return raise_failure(failed);
    return raise_failure(&cancel_failure());
  }
  // No error position and no success either: there is nothing to select, so the command only
  // cancels.
  if (!success) return raise_failure(&cancel_failure());
  // A valid selection says nothing about the rest of the document, so the mark is left as it was.
  if (whole_) document->setValidated(true);
  reportCompletion();
  EditCommand::doIt();
}

void ValidateCommand::reportCompletion() {
  if (quiet_) return;
  const char* lines[] = {"Validation is complete.",
                         whole_ ? "The file has been successfully validated."
                                : "The selection has been successfully validated.",
                         nullptr};
  show_info_alert(lines);
}

void ValidateExtensionsCommand::reportCompletion() {
  auto* html = dynamic_cast<HtmlView*>(view());
  ExtensionSets* sets = html ? html->extensionSets() : nullptr;
  if (sets) {
    // Counts left from earlier use would be added to this run's, so they are cleared before the
    // walk, and again once the report is done.
    sets->clearUsage();
    ExtensionCountWalker(view(), whole()).count(*sets);
  }
  if (sets && sets->anyUsed()) {
    // The notice only informs, and batch mode drops information: a modal
    // window nobody sees would never be answered.
    if (!batch_mode()) {
      refusal_beep();
      run_validation_dialog(view(), whole(), *sets);
    }
  } else {
    ValidateCommand::reportCompletion();
  }
  if (sets) sets->clearUsage();
}

// ---- counting extensions ----

ExtensionCountWalker::ExtensionCountWalker(DocView* view, bool whole) : view_(view), whole_(whole) {
  // The view must have a document, as it is used without a test; run() has checked this before the
  // report is reached.
  Document* document = view->document();
  if (whole || view->selection().isCaret()) {
    DocRootNode* root = document->root();
    set(0, root->length(), root);
  } else {
    const DocLocation& selection = view->selection();
    set(selection.start(), selection.end(), selection.node());
  }
}

void ExtensionCountWalker::count(ExtensionSets& sets) {
  // onEnterNode uses this pointer without a test, so it is set for the length of the scan only.
  sets_ = &sets;
  // Bounded by the range: nodes past the selection end the walk.
  scanText(true, false, true, false);
  sets_ = nullptr;
}

int ExtensionCountWalker::onEnterNode(DocNode* node) {
  // Nodes of other kinds are not counted themselves, but the walk still goes down into them.
  NodeKind kind = node->nodeKind();
  if (kind != NodeKind::PlainElement && kind != NodeKind::Element && kind != NodeKind::TablePart)
    return walk_answer::kDescend;
  int element = node->elementId();
  Document* document = view_->document();
  const EditableRules* rules = document ? document->elementRules() : nullptr;
  // A plain element is never cast to ElementNode, and without rules attribute numbers cannot be
  // worked out; in both cases only the element is counted.
  if (kind != NodeKind::PlainElement && rules) {
    auto* withAttributes = static_cast<ElementNode*>(node);
    int first = rules->attributeStart(element);
    for (uint32_t i = 0; i < withAttributes->attributeCount(); ++i) {
      // The stored number is relative to the element's first attribute in the rules: with a start
      // of 40, number 3 becomes attribute 43.
      int attribute = first + withAttributes->pairAt(i).number;
      // The value and the attribute are looked up separately, so one pair can raise both counts. A
      // null answer means there is nothing to count.
      if (ExtensionUsage* use = sets_->noteAttributeValue(element, attribute, withAttributes->valueAt(i)))
        ++use->count;
      if (ExtensionUsage* use = sets_->noteAttribute(element, attribute)) ++use->count;
    }
  }
  if (ExtensionUsage* use = sets_->noteElement(element)) ++use->count;
  return walk_answer::kDescend;
}

// ---- the dispatcher ----

EditCommand* make_validate_command(int16_t number, DocView* view) {
  if (dynamic_cast<HtmlView*>(view)) return new ValidateExtensionsCommand(number, view);
  return new ValidateCommand(number, view);
}

EditCommand* validate_row(DispatchCall& call) {
  return make_validate_command(call.request.commandNumber(), &call.view);
}
