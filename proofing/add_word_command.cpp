/*
 * Settles the word while the arguments are read and applies it to the user dictionary when the
 * command runs. readArguments() has to come first, since it leaves word_, quiet_ and spelling_ for
 * makeMacroString(), doIt() and checkOn(), which do not look at the request again. doIt() works
 * through the Edit Dictionary window if one exists and directly on the dictionary otherwise.
 */
#include "proofing/add_word_command.h"

#include <variant>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "proofing/edit_dictionary_dialog.h"
#include "proofing/user_dictionary_words.h"
#include "proofing/word_check_dialog.h"
#include "views/docwindow/doc_view.h"

namespace {

// The kind is tested first because std::get throws when the variant holds another type.
ScriptObj* object_argument(const CommandRequest& request) {
  if (!request.hasArgument() || request.argType() != arg_kind::kObject) return nullptr;
  return std::get<ScriptObj*>(request.argValue());
}

}  // namespace

AddWordCommand::AddWordCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {}

AddWordCommand::~AddWordCommand() = default;

void AddWordCommand::readArguments(CommandRequest& request) {
  quiet_ = request.fromScript();
  if (ArgCursor* cursor = request.argCursor()) {
    // A failure while reading the string leaves word_ as it was. A null string becomes an empty
    // word, since std::string must not be built from null.
    const char* word = cursor->getString();
    if (failure_pending()) return;
    word_ = word ? word : "";
    EditCommand::readArguments(request);
    return;
  }
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  ScriptObj* argument = object_argument(request);
  if (commandNumber() == cmd::kDlogAddDictWord) {
    // An object of another class gives null here and does not fall back on the window; word_ then
    // stays unchanged.
    spelling_ = argument ? dynamic_cast<WordCheckDialog*>(argument) : word_check_dialog(false);
    const std::string* word = spelling_ ? spelling_->currentWord() : nullptr;
    if (word) word_ = *word;
    return;
  }
  if (request.argType() == arg_kind::kString) {
    word_ = request.stringArg();
    return;
  }
  auto* dictionary = argument ? dynamic_cast<EditDictionaryDialog*>(argument) : edit_dictionary_dialog();
  if (!dictionary) return;
  if (commandNumber() == cmd::kDeleteDictWord) {
    const char* selected = dictionary->selectedWord();
    word_ = selected ? selected : "";
  } else {
    word_ = dictionary->wordFieldText();
  }
}

std::string AddWordCommand::makeMacroString() {
  return format_command_call(commandName(), word_.c_str(), true);
}

// The spelling check goes on past the added word.
void AddWordCommand::checkOn() {
  CommandRequest next(cmd::kCheckSpelling);
  if (quiet_)
    next.setFromScript(true);
  else
    next.setObjectArg(dynamic_cast<ScriptObj*>(spelling_));
  dispatch_command(view_, next);
}

void AddWordCommand::doIt() {
  // The window's list follows the change only when the window is there:
  // a script's run makes none.
  EditDictionaryDialog* dialog = existing_edit_dictionary_dialog();
  if (commandNumber() == cmd::kDeleteDictWord) {
    // Passing the word makes the window delete that word and not whatever row is selected by now.
    if (dialog) dialog->deleteWord(&word_);
    else delete_user_dictionary_word(word_);
  } else if (dialog) {
    dialog->addWord(word_);
  } else {
    add_user_dictionary_word(word_);
  }
  EditCommand::doIt();
  // The check is dispatched before the cancel failure below is raised.
  if (commandNumber() == cmd::kDlogAddDictWord) checkOn();
  // Nothing here is undone with Edit > Undo.
  raise_failure(&cancel_failure());
}
