/*
 * Finds the next misspelled word or stop word from the selection, with one class serving both
 * kinds through a mode flag. readArguments obtains the walker and dialog, places the walker and,
 * for a replace command, already carries out the replacement; doIt then searches on and updates
 * the view. Except when only a restriction is set, doIt also closes the update bracket a
 * replacement opened. The dialog pointers are static, one for each kind, and so are shared by all
 * windows.
 */
#include "proofing/spell_check_command.h"

#include <variant>

#include "app/settings/app_settings.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "proofing/spell_walker.h"
#include "proofing/spelling_setup.h"
#include "proofing/stop_lists.h"
#include "proofing/word_check_dialog.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

// Returned by reference so that the setter below assigns the same static that word_check_dialog
// calls.
WordCheckDialogMaker& dialog_maker() {
  static WordCheckDialogMaker maker = nullptr;
  return maker;
}

// The dialogs made so far, kept for the program's life.
WordCheckDialog*& made_dialog(bool stop_words) {
  static WordCheckDialog* made[2] = {nullptr, nullptr};
  return made[stop_words ? 1 : 0];
}

}  // namespace

// The outside flag counts only together with restricted; without a restriction the plain "no more"
// text is chosen.
const char* no_more_message(bool stop_words, bool restricted, bool outside) {
  if (restricted && outside) return "Selection is outside the restricted search area";
  if (stop_words)
    return restricted ? "No more stop words found in the restricted search area" : "No more stop words found";
  return restricted ? "No more misspelled words found in the restricted search area"
                    : "No more misspelled words found";
}

void set_word_check_dialog_maker(WordCheckDialogMaker maker) { dialog_maker() = maker; }

// Each call asks the maker again and stores its answer, so it is the maker that decides between a
// new dialog and an existing one. With no maker set the result is null, and the command then runs
// quietly.
WordCheckDialog* word_check_dialog(bool stop_words) {
  if (!dialog_maker()) return nullptr;
  return made_dialog(stop_words) = dialog_maker()(stop_words);
}

WordCheckDialog* existing_word_check_dialog(bool stop_words) { return made_dialog(stop_words); }

// Must run before a dialog is destroyed, or existing_word_check_dialog would go on returning a
// dangling pointer.
void forget_word_check_dialog(const WordCheckDialog* dialog) {
  for (bool stop_words : {false, true})
    if (made_dialog(stop_words) == dialog) made_dialog(stop_words) = nullptr;
}

SpellCheckCommand::SpellCheckCommand(int16_t number, DocView* view) : SpellCheckCommand(number, view, false) {}

SpellCheckCommand::SpellCheckCommand(int16_t number, DocView* view, bool stopWords)
    : EditCommand(number, view), view_(view), stopWords_(stopWords) {}

// Balances beginUpdate when the command ends before doIt could, for example after a failure
// following the replacement.
SpellCheckCommand::~SpellCheckCommand() {
  if (bracketOpen_) view_->endUpdate(true);
}

// Compares with the number that belongs to the current mode. Passing -1 for stop limits a test to
// spelling: in stop word mode the command number is then compared with -1.
bool SpellCheckCommand::is(int16_t plain, int16_t stop) const { return commandNumber() == (stopWords_ ? stop : plain); }

void SpellCheckCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  quiet_ = request.fromScript();
  walker_ = dynamic_cast<SpellWalker*>(view_->spellWalker());
  if (!isSpellingAvailable() || !walker_) {
    const char* lines[] = {stopWords_ ? "Cannot check stop words because" : "Cannot check spelling because",
                           "unable to find or access system dictionaries in",
                           setting_text(app_settings().system_dict_path), nullptr};
    show_error_alert(lines);
    raise_failure(&cancel_failure());
    return;
  }
  // The dialog's own buttons give the dialog.
  const bool argument = request.hasArgument() && request.argType() == arg_kind::kObject;
  if (argument) {
    dialog_ = dynamic_cast<WordCheckDialog*>(std::get<ScriptObj*>(request.argValue()));
  } else if (!quiet_ || is(cmd::kIgnoreMisspelled, -1)) {
    dialog_ = word_check_dialog(stopWords_);
  }
  // Without a dialog to show, the command works as a script's does.
  if (!dialog_) quiet_ = true;
  walker_->copyPosition(view_->selection());
  // Must precede the restriction calls below, because the walker keeps a separate restriction for
  // each mode and picks it by the current one.
  walker_->setStopWordMode(stopWords_);
  if (!argument) {
    const bool in_selection = is(cmd::kCheckSpellingInSelection, cmd::kCheckStopWordsInSelection);
    if (in_selection) {
      walker_->setRestrictionToSelection(true);
      // findNext starts from the walker's end, so without this collapse the search would begin
      // behind the very selection it is to check.
      walker_->collapse(false);
    }
    if (quiet_)
      walker_->setRestricted(in_selection);
    else
      dialog_->setRestrictChecked(in_selection);
  }
  // With a dialog its check box decides. It is read after the step above may have set it, while a
  // request from the dialog's own button leaves the box as the user had it.
  if (!quiet_) walker_->setRestricted(dialog_->isRestrictChecked());
  // Tests dialog_ and not quiet_, since a script's ignore request can have a dialog and still be
  // quiet. The word is added before doIt searches on.
  if (is(cmd::kIgnoreMisspelled, -1) && dialog_)
    if (const std::string* word = dialog_->currentWord()) SpellWalker::addSessionWord(word->c_str());
  if (!is(cmd::kSetSpellRestriction, cmd::kSetStopRestriction)) {
    if (!quiet_) dialog_->showChecking();
  }
  if (is(cmd::kReplaceMisspelled, cmd::kReplaceStop)) replaceSelection();
}

// Replaces the selection by the dialog's text through the replace-text
// request, whose command is the undoable step, inside one update bracket
// that doIt closes.
void SpellCheckCommand::replaceSelection() {
  view_->beginUpdate();
  bracketOpen_ = true;
  CommandRequest replace(stopWords_ ? cmd::kReplaceStopText : cmd::kReplaceMisspelledText);
  replace.setObjectArg(dynamic_cast<ScriptObj*>(dialog_));
  dispatch_command(view_, replace);
  walker_->copyPosition(view_->selection());
  // A longer replacement can reach past the restriction. When the search is restricted to 10 to 20
  // and the new selection is 15 to 23 in the same node, the restriction grows to 10 to 23;
  // otherwise findNext would take the position as outside and stop.
  walker_->extendRestriction();
}

void SpellCheckCommand::reportNothingFound(bool outside) {
  // This return also protects the uses of dialog_ below, which can be null only when quiet_ is
  // set.
  if (quiet_) return;
  const char* message = no_more_message(stopWords_, dialog_->isRestrictChecked(), outside);
  if (dialog_->isVisible()) dialog_->showNothing(outside);
  const char* lines[] = {message, nullptr};
  if (stopWords_)
    show_error_alert(lines);
  else
    show_info_alert(lines);
}

void SpellCheckCommand::doIt() {
  if (is(cmd::kSetSpellRestriction, cmd::kSetStopRestriction)) {
    walker_->setRestrictionToSelection(true);
    if (!quiet_) dialog_->showRestrictionSet();
    EditCommand::doIt();
    return;
  }
  // In stop word mode without any stop words the walker is not asked at all, and the command goes
  // on as if nothing was found.
  const bool found = (!stopWords_ || anyStopWords()) && walker_->findNext();
  const bool replacing = is(cmd::kReplaceMisspelled, cmd::kReplaceStop);
  if (found) {
    if (!quiet_) dialog_->showWord(*walker_);
    view_->setSelection(*walker_);
    if (!quiet_) dialog_->showFresh();
  } else {
    // isOutsideRestriction also answers true when there is no restriction, so the restricted flag
    // has to be tested with it.
    reportNothingFound(walker_->isRestricted() && walker_->isOutsideRestriction());
  }
  if (bracketOpen_) {
    // Cleared before the call so that the destructor cannot close the same bracket a second time.
    bracketOpen_ = false;
    view_->endUpdate(true);
  }
  view_->redisplay();
  if (found)
    if (ViewWindow* pane = view_->mainView()) pane->revealSelectionStart();
  EditCommand::doIt();
  // Replace commands are exempt and finish normally even when a further word was found, as does a
  // search that found nothing.
  if (found && !replacing) raise_failure(&cancel_failure());
}

StopWordsCommand::StopWordsCommand(int16_t number, DocView* view) : SpellCheckCommand(number, view, true) {}

StopWordsCommand::~StopWordsCommand() = default;
