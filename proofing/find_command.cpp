/*
 * Runs one search and hands its walker on to the window. FindCommand makes the walker while
 * reading arguments and uses it up in doIt, so the text for the macro is saved in between. The
 * free functions share the selecting, handing over and revealing with commands that search again
 * after a replacement.
 */
#include "proofing/find_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/search/search_walker.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

void keep_walker(DocView& view, std::unique_ptr<SearchWalker> walker) {
  walker->setUsed(true);
  // The window deletes a walker it owns when the next one replaces it; a
  // walker of another owner (the spelling check's) is handed back and
  // stays that owner's.
  walker->setOwnedByItself(true);
  (void)view.setFindWalker(walker.release());
}

void reveal_match(DocView& view) {
  if (ViewWindow* pane = view.mainView()) pane->revealSelectionStart();
}

void select_match_and_keep_walker(DocView& view, std::unique_ptr<SearchWalker> walker) {
  // The selection is taken from the walker first, because the next call gives it away.
  view.setSelection(*walker);
  keep_walker(view, std::move(walker));
}

bool search_on_from_selection(DocView& view, std::unique_ptr<SearchWalker>& own) {
  SearchWalker* walker = own ? own.get() : dynamic_cast<SearchWalker*>(view.findWalker());
  if (!walker) return false;
  const DocLocation& selection = view.selection();
  // The walker is set to the present selection, so the search starts there and not at its previous
  // match.
  walker->set(selection.start(), selection.end(), selection.node());
  // On a miss the caller still holds its own walker and the selection is untouched.
  if (!walker->findNext()) return false;
  if (own)
    select_match_and_keep_walker(view, std::move(own));
  else
    view.setSelection(*walker);
  view.redisplay();
  reveal_match(view);
  return true;
}

FindCommand::FindCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {}

FindCommand::~FindCommand() = default;

void FindCommand::readArguments(CommandRequest& request) {
  reports_ = FindReports(request.fromScript());
  walker_ = makeSearchWalker(request, *view_);
  if (!walker_) return;
  form_ = searchSettingsForm(*walker_);
}

void FindCommand::doIt() {
  if (!walker_->findNext()) {
    walker_.reset();
    reports_.noMatch();
    raise_failure(&cancel_failure());
    return;
  }
  // This must be asked before the move below, which leaves walker_ null.
  bool empty = walker_->emptyMatch();
  select_match_and_keep_walker(*view_, std::move(walker_));
  view_->redisplay();
  reveal_match(*view_);
  if (empty) reports_.emptyMatch();
  EditCommand::doIt();
}

std::string FindCommand::makeMacroString() {
  if (commandNumber() == cmd::kFindSelection) return EditCommand::makeMacroString();
  return format_command_call("find", form_.c_str(), false);
}
