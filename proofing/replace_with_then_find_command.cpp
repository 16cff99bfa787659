#include "proofing/replace_with_then_find_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/search/search_walker.h"
#include "document/tree/doc_location.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/find_command.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"

ReplaceWithThenFindCommand::ReplaceWithThenFindCommand(int16_t number, DocView* view)
    : PasteCommand(number, view), docView_(view) {}

ReplaceWithThenFindCommand::~ReplaceWithThenFindCommand() = default;

void ReplaceWithThenFindCommand::readArguments(CommandRequest& request) {
  reports_ = FindReports(request.fromScript());
  // The markup first; the find form after it is the walker's.
  PasteCommand::readArguments(request);
  if (failure_pending()) return;
  walker_ = makeSearchWalker(request, *docView_);
  if (!walker_) return;
  form_ = searchSettingsForm(*walker_);
}

bool ReplaceWithThenFindCommand::searchOn() { return search_on_from_selection(*docView_, walker_); }

// The paste and the search are one step: the paste is recorded only when
// the search found the next match, since otherwise it is taken back.
void ReplaceWithThenFindCommand::doIt() {
  auto unrecorded = [](auto&& step) {
    return catch_frame([&] {
      MacroRecordingSuspended quiet;
      step();
    });
  };
  if (!unrecorded([&] { PasteCommand::doIt(); })) return;
  if (searchOn()) {
    record_command(this);
    return;
  }
  if (!unrecorded([&] { PasteCommand::undo(); })) return;
  raise_failure(&cancel_failure());
}

void ReplaceWithThenFindCommand::redo() {
  PasteCommand::redo();
  if (failure_pending()) return;
  searchOn();
}

std::string ReplaceWithThenFindCommand::makeMacroString() {
  std::string argument = macro_string_literal(text().c_str()) + " " + form_;
  return format_command_call(commandName(), argument.c_str(), false);
}
