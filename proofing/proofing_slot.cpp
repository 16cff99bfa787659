/*
 * Turns a request number into the command object that carries it out, or into a dialog when the
 * request lacks what the command needs. install_spelling_commands hands these functions to the
 * dispatcher's slots, the window hooks and the editing services, so requests reach them through
 * those tables. proofing_serves and proofing_command_for list the same numbers and both pass the
 * rest to the report commands; a number added to one switch has to be added to the other.
 */
#include "proofing/proofing_slot.h"

#include <string>

#include "commands/core/editing_services.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/edit/replace_text_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/script_obj.h"
#include "document/command/command_shell_hooks.h"
#include "h/dialog_numbers.h"
#include "proofing/add_word_command.h"
#include "proofing/load_dictionary_command.h"
#include "proofing/report_commands.h"
#include "proofing/spell_check_command.h"
#include "proofing/spell_walker.h"
#include "proofing/spelling_setup.h"
#include "proofing/thesaurus_command.h"
#include "proofing/thesaurus_dialog.h"
#include "proofing/word_check_dialog.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_shell_hooks.h"

// The answer points into one static string shared by every source, so it holds only until the next
// call that finds a dialog; a caller that needs the text longer copies it. A source with no dialog
// here, such as ReplacementSource::Find, gives null.
const char* word_check_replacement_text(ReplacementSource source) {
  static std::string text;
  if (source == ReplacementSource::Thesaurus) {
    ThesaurusDialog* dialog = existing_thesaurus_dialog();
    if (!dialog) return nullptr;
    text = dialog->replacementText();
    return text.c_str();
  }
  // Spelling and stop words share one dialog class; the flag passed to the lookup picks which of
  // the two is meant.
  if (source != ReplacementSource::Spelling && source != ReplacementSource::StopWords) return nullptr;
  WordCheckDialog* dialog = existing_word_check_dialog(source == ReplacementSource::StopWords);
  if (!dialog) return nullptr;
  text = dialog->replacementText();
  return text.c_str();
}

namespace {

// After a replacement is undone the restored word is found again (from
// the selection's start) and shown; after a redo the check goes on.
void proofing_follows(int16_t command, const DocLocation& selection, bool undoing) {
  // The cast gives null when no window is active or the active one is not a DocView; the check
  // then ends quietly.
  auto* view = dynamic_cast<DocView*>(active_document_window());
  // Any number other than kReplaceStopText counts as a spelling replacement.
  const bool stop_words = command == cmd::kReplaceStopText;
  WordCheckDialog* dialog = existing_word_check_dialog(stop_words);
  if (!view || !dialog) return;
  // Start is passed for both ends, which leaves a caret: with the restored word at 10 to 15 the
  // check begins at 10 and meets that word again. After a redo the selection is left as it is.
  if (undoing) view->setSelectionAt(selection.node(), selection.start(), selection.start());
  CommandRequest next(stop_words ? cmd::kCheckStopWords : cmd::kCheckSpelling);
  next.setObjectArg(dynamic_cast<ScriptObj*>(dialog));
  dispatch_command(view, next);
}

// The dialog instead of a command: the request is settled.
EditCommand* open_dialog(int number) {
  // The chooser is prepared before the dialog opens; other dialogs need no such step here.
  if (number == dlg::kLoadDictionary) prepare_load_dictionary_chooser();
  open_registry_dialog(number);
  return handled_command();
}

bool has_arguments(const CommandRequest& request) { return request.hasArgument() || request.hasArgCursor(); }

// Without a user dictionary every dictionary request offers the chooser
// that loads one; with one, a word request without a word shows the Edit
// Dictionary window.
EditCommand* dictionary_command_for(int16_t number, DocView* view, const CommandRequest& request) {
  // The two load requests are settled before the test for a user dictionary, because they must
  // work when none is loaded.
  switch (number) {
    case cmd::kLoadDictionary:
      // Arguments matter for this number only: kSpellDlogLoadDict opens the chooser whatever the
      // request carries.
      return has_arguments(request) ? new LoadDictionaryCommand(number, view) : open_dialog(dlg::kLoadDictionary);
    case cmd::kSpellDlogLoadDict: return open_dialog(dlg::kLoadDictionary);
    default: break;
  }
  if (!userDictionaryHandle()) return open_dialog(dlg::kLoadDictionary);
  // kEditDictionary shows the window even when arguments came with it; the add and delete requests
  // do so only without any.
  if (number == cmd::kEditDictionary || !has_arguments(request)) return open_dialog(dlg::kEditDictionary);
  return new AddWordCommand(number, view);
}

}  // namespace

bool proofing_serves(int number) {
  switch (number) {
    case cmd::kCheckSpelling:
    case cmd::kCheckSpellingInSelection:
    case cmd::kIgnoreMisspelled:
    case cmd::kReplaceMisspelled:
    case cmd::kSetSpellRestriction:
    case cmd::kCheckStopWords:
    case cmd::kCheckStopWordsInSelection:
    case cmd::kReplaceStop:
    case cmd::kSetStopRestriction:
    case cmd::kReplaceMisspelledText:
    case cmd::kReplaceStopText:
    case cmd::kThesaurus:
    case cmd::kReplaceThesaurus:
    case cmd::kAddDictWord:
    case cmd::kDeleteDictWord:
    case cmd::kDlogAddDictWord:
    case cmd::kEditDictionary:
    case cmd::kLoadDictionary:
    case cmd::kSpellDlogLoadDict: return true;
    default: return report_command_serves(number);
  }
}

EditCommand* proofing_command_for(DispatchCall& call) {
  // The number goes on to each constructor because one class serves several requests, as
  // SpellCheckCommand does for five.
  const auto number = static_cast<int16_t>(call.request.commandNumber());
  DocView* view = &call.view;
  switch (number) {
    case cmd::kCheckSpelling:
    case cmd::kCheckSpellingInSelection:
    case cmd::kIgnoreMisspelled:
    case cmd::kReplaceMisspelled:
    case cmd::kSetSpellRestriction: return new SpellCheckCommand(number, view);
    case cmd::kCheckStopWords:
    case cmd::kCheckStopWordsInSelection:
    case cmd::kReplaceStop:
    case cmd::kSetStopRestriction: return new StopWordsCommand(number, view);
    case cmd::kReplaceMisspelledText:
    case cmd::kReplaceStopText:
    case cmd::kReplaceThesaurus: return new ReplaceTextCommand(number, view);
    case cmd::kThesaurus: return new ThesaurusCommand(number, view);
    case cmd::kAddDictWord:
    case cmd::kDeleteDictWord:
    case cmd::kDlogAddDictWord:
    case cmd::kEditDictionary:
    case cmd::kLoadDictionary:
    case cmd::kSpellDlogLoadDict: return dictionary_command_for(number, view, call.request);
    // Report commands get the whole call, not just the number and the view.
    default: return report_command_for_request(call);
  }
}

void install_spelling_commands() {
  dispatcher_slots().proofing = proofing_command_for;
  dispatcher_slots().proofingServes = proofing_serves;
  doc_view_shell_hooks().makeSpellWalker = [](DocView& window) -> SpellWalkerLink* { return new SpellWalker(window); };
  EditingServices& editing = editing_services();
  editing.proofingFollows = proofing_follows;
}
