#include "proofing/find_then_insert_element_command.h"

#include "commands/core/editing_services.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

FindThenInsertElementCommand::FindThenInsertElementCommand(int16_t number, DocView* view)
    : ChangeThenSearchOn(number, view) {}

FindThenInsertElementCommand::~FindThenInsertElementCommand() = default;

void FindThenInsertElementCommand::readArguments(CommandRequest& request) {
  search().setReportsFor(request);
  // The text as given, for the macro form: a script's first argument is
  // read again by the insertion.
  if (ArgCursor* cursor = request.argCursor()) {
    if (cursor->peekIsString()) given_ = cursor->getString();
    cursor->rewind();
  } else if (const char* text = request.stringArg()) {
    // An entity comes by its name; a script gives its reference.
    // Appended, not "&" + text: GCC 12 -O3 warns falsely on a literal + string.
    const bool entity = commandNumber() == cmd::kFindAndReplaceEntities && *text != '&';
    given_.clear();
    if (entity) given_ += '&';
    given_ += text;
    if (entity) given_ += ';';
  } else if (auto field = editing_services().replacementText) {
    if (const char* text = field(ReplacementSource::Find)) given_ = text;
  }
  // The tag, then the find form: the walker uses the script's cursor up.
  // A refusal takes back what the insertion had made.
  catch_frame(
      [&] {
        parseArguments(request);
        if (failure_pending()) return;
        if (!search().makeWalker(request)) return;
        newFragment();
        checkRules();
      },
      [&] { removeOwnDeclaration(); });
}

std::string FindThenInsertElementCommand::makeMacroString() { return search().macroString(commandName(), given_); }
