/*
 * Puts a text in place of the selection, for paste, find and replace, spelling and similar
 * commands. Parsing finds the text by command number and argument, then takes one of two ways: a
 * text of nothing but backspaces is kept as a count, any other becomes a fragment. The rules
 * question, do, undo and redo branch on that count: counted backspaces are replayed as typing
 * requests held in a group, while a fragment is exchanged with the selection. The state change in
 * the base class follows only when that work succeeded.
 */
#include "commands/edit/replace_text_command.h"

#include "commands/core/editing_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/command/undo_history.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"

namespace {

constexpr char kBackspace = 8;

void cancel() { raise_failure(&cancel_failure()); }

bool is_find_replace(int16_t number) {
  return number == cmd::kReplace || number == cmd::kReplaceAll || number == cmd::kReplaceThenFind;
}

// Only a text made wholly of backspaces deletes: a pasted text that merely
// begins with the byte 8 must not delete the user's characters.
bool all_backspaces(const std::string& text) {
  return !text.empty() && text.find_first_not_of(kBackspace) == std::string::npos;
}

// Null when no dialog service is installed; replacementText turns that into a cancel.
const char* dialog_text(ReplacementSource source) {
  auto field = editing_services().replacementText;
  return field ? field(source) : nullptr;
}

}  // namespace

ReplaceTextCommand::ReplaceTextCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

ReplaceTextCommand::~ReplaceTextCommand() = default;

void ReplaceTextCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  if (failure_pending()) return;
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  // Comes last because rulesPermission needs the selection, the text and the fragment or count
  // that parsing sets.
  checkRules();
}

void ReplaceTextCommand::parseArguments(CommandRequest& request) {
  copyViewSelection();
  // An affix in the range would leave with the text and come back on undo
  // beside the one the window has rebuilt meanwhile.
  selection_->keepOffGenerated();
  std::string text = replacementText(request);
  if (failure_pending()) return;
  if (is_find_replace(commandNumber())) {
    std::string replaced;
    auto walker = editing_services().walkerReplacement;
    // The find walker may turn the text into another one; if it declines, the text stays as asked
    // for.
    if (walker && walker(view(), text.c_str(), replaced)) text = replaced;
  }
  text_ = text;
  // Three backspaces give a count of 3 and no fragment; a count above zero is what the later steps
  // test.
  if (all_backspaces(text_)) {
    backspaces_ = static_cast<int32_t>(text_.size());
    return;
  }
  makeFragment(text_);
  // Deleting all the items of a list takes the list along.
  if (text_.empty() && !selection_->isCaret()) view()->widenToEmptiedElements(*selection_);
}

std::string ReplaceTextCommand::replacementText(CommandRequest& request) {
  int16_t number = commandNumber();
  const char* text = nullptr;
  // Owns the clipboard text that the pointer below may refer to, so it has to live until the
  // return has copied it.
  std::string held;
  // A scripted paste does not read its text from the arguments: it goes on to the request's string
  // or the clipboard.
  if (request.fromScript() && number != cmd::kPaste) {
    if (ArgCursor* cursor = request.argCursor())
      text = cursor->getString();
    else
      raise_script_error("LESSARGS", "psi", commandName(), Pnil);
    if (failure_pending()) return {};
  } else if (const char* string = request.stringArg()) {
    text = string;
  } else {
    switch (number) {
      case cmd::kPaste: {
        auto clipboard = editing_services().clipboardText;
        if (clipboard && clipboard(document(), held)) text = held.c_str();
        break;
      }
      case cmd::kPasteString:
      case cmd::kPasteStringKeepSelection:
        if (request.argType() == arg_kind::kPointer) text = static_cast<const char*>(request.argPointer());
        break;
      case cmd::kReplaceMisspelledText:
        text = dialog_text(ReplacementSource::Spelling);
        break;
      case cmd::kReplaceStopText:
        text = dialog_text(ReplacementSource::StopWords);
        break;
      case cmd::kReplaceThesaurus:
        text = dialog_text(ReplacementSource::Thesaurus);
        break;
      default:
        text = dialog_text(ReplacementSource::Find);
        break;
    }
  }
  // Only a null text cancels. An empty one is valid and deletes the selection.
  if (!text) {
    cancel();
    return {};
  }
  // Taken before the find walker can change the text, so a macro records what was asked for and
  // not one match's result.
  if (macro_recording_active() || (number == cmd::kReplaceAll && request.fromScript())) macroCopy_ = text;
  return text;
}

void ReplaceTextCommand::makeFragment(const std::string& text) {
  // Made even for an empty text, since rulesPermission refuses when there is no fragment.
  newFragment();
  if (text.empty()) return;
  DocLocation start(fragment_->root(), 0, 0);
  fragment_->insertTextAt(start, text.c_str());
}

int ReplaceTextCommand::rulesPermission() {
  // Each backspace is a typing request with its own tests.
  if (backspaces_ > 0) return 2;
  if (!fragment_ || !DocRootNode::isWritableAt(*selection_)) return 0;
  RulesCheckedView* v = view();
  int deleting = v->canDelete(*selection_, commandNumber(), true);
  if (deleting == 0) return 0;  // refused: no second question
  // One sample character stands for the whole text: a blank if the text is all blank, otherwise a
  // letter, as a place may accept the one and not the other.
  int typing = v->canTypeText(*selection_, is_blank_text(text_.c_str()) ? ' ' : 'a', nullptr, true);
  // The answer is 2 only if both questions gave 2: deleting 1 with typing 2 gives 1, deleting 2
  // with typing 0 gives 0.
  return typing == 2 ? deleting : typing;
}

void ReplaceTextCommand::performAndSelect() {
  perform();
  // Only the copy is collapsed; selection_ must go on covering the replaced place for the exchange
  // that undo makes.
  DocLocation place(*selection_);
  switch (commandNumber()) {
    case cmd::kPaste:
    case cmd::kPasteString:
    case cmd::kText:
      place.collapse(true);
      break;
    case cmd::kReplace:
    case cmd::kReplaceAll:
    case cmd::kReplaceThenFind: {
      auto backward = editing_services().findWalkerBackward;
      auto hasWalker = editing_services().hasFindWalker;
      // A backward search goes on from the start of the new text and a forward one from its end,
      // so the next find does not run over it again.
      bool toStart = hasWalker && hasWalker() && backward && backward();
      place.collapse(!toStart);
      break;
    }
    // The other commands, such as the spelling and thesaurus replacements, leave the new text
    // selected.
    default:
      break;
  }
  view()->setSelection(place);
}

void ReplaceTextCommand::doIt() {
  if (backspaces_ > 0) {
    if (!typeBackspaces()) return;
    EditCommand::doIt();
    return;
  }
  RulesCheckedView* v = view();
  v->beginUpdate();
  v->beginBusy();
  // Closes in the reverse order of opening. The frame runs it on failure and the line after the
  // frame on success, so it runs once either way.
  auto close = [&] {
    v->endBusy();
    v->endUpdate(true);
  };
  if (!catch_frame([&] { performAndSelect(); }, close)) return;
  close();
  EditCommand::doIt();
  if (auto clear = editing_services().clearFindStatus) clear();
}

// The typing requests' steps are collected in a group of their own, so
// that the whole text undoes and redoes as this one step, as the typed
// backspaces it was recorded from did.  The typing run closes inside the
// group: a run left open would go on changing a step the group holds.
bool ReplaceTextCommand::typeBackspaces() {
  RulesCheckedView* v = view();
  v->beginCommandGroup(INT32_MAX);
  // Also runs when a backspace fails, so the view's command group is not left open. The command
  // takes over the collected steps and cuts their link to an enclosing group.
  auto close = [&] {
    backspaceSteps_.reset(v->endCommandGroup(true));
    if (backspaceSteps_) backspaceSteps_->setEnclosing(nullptr);
  };
  if (!catch_frame(
          [&] {
            for (int32_t i = 0; i < backspaces_; ++i) {
              CommandRequest typing(kTypingCommand);
              typing.setCharArg(kBackspace);
              // Goes through the dispatcher like a typed key, so each backspace acts on the
              // selection the one before it left.
              dispatch_command(context(), typing);
            }
            if (context()->pendingTyping()) context()->endTyping();
          },
          close))
    return false;
  close();
  return true;
}

// The members' own undo and redo stay out of a recorded macro: only this
// step's "(undo 1)" or "(redo 1)" is recorded.
void ReplaceTextCommand::exchangeBackspaces(bool undoing) {
  if (!backspaceSteps_) return;
  suspend_macro_recording();
  if (undoing) {
    // The newest step is undone first, because each one counts on the document as the steps before
    // it left it.
    for (EditCommand* c = backspaceSteps_->current(); c; c = c->older())
      if (c->isDoneOrRedone()) c->undo();
  } else if (EditCommand* current = backspaceSteps_->current()) {
    // Redo runs the other way, from the oldest up to and including the current step, and passes
    // over members that are not undone.
    for (EditCommand* c = backspaceSteps_->oldest(); c; c = c->newer()) {
      if (c->state() == CommandState::Undone) c->redo();
      if (c == current) break;
    }
  }
  resume_macro_recording();
}

bool ReplaceTextCommand::exchange(bool undoing) {
  if (backspaces_ > 0) {
    exchangeBackspaces(undoing);
    return true;
  }
  RulesCheckedView* v = view();
  v->beginUpdate();
  v->beginBusy();
  auto close = [&] {
    v->endBusy();
    v->endUpdate(true);
  };
  // On false the callers skip the base class's undo or redo, so the command's state does not claim
  // an exchange that failed.
  if (!catch_frame([&] { perform(); }, close)) return false;
  close();
  afterReplace(undoing);
  return true;
}

void ReplaceTextCommand::undo() {
  if (exchange(true)) EditCommand::undo();
}

void ReplaceTextCommand::redo() {
  if (exchange(false)) EditCommand::redo();
}

void ReplaceTextCommand::afterReplace(bool undoing) {
  int16_t number = commandNumber();
  // Only these two proofing commands tell the service about an exchange, and only on undo and
  // redo: doIt does not come through here.
  if (number != cmd::kReplaceMisspelledText && number != cmd::kReplaceStopText) return;
  if (auto follow = editing_services().proofingFollows) follow(number, view()->selection(), undoing);
}

std::string ReplaceTextCommand::makeMacroString() {
  // There is no copy unless a macro was being recorded, or a script ran replace-all, when the text
  // was read; the base class's form serves then.
  if (!macroCopy_) return EditCommand::makeMacroString();
  return format_command_call(commandName(), macroCopy_->c_str(), true);
}
