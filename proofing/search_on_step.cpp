/*
 * Carries a search from the reading of a request to its running and to the text of the recorded
 * call. makeWalker must succeed before macroString is used, since it supplies the find form that
 * goes into that text.
 */
#include "proofing/search_on_step.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/search/search_walker.h"
#include "proofing/find_command.h"
#include "proofing/make_search_walker.h"
#include "views/docwindow/doc_view.h"

SearchOnStep::SearchOnStep(DocView* view) : docView_(view) {}

// Defined here because the unique_ptr needs the complete SearchWalker type to delete it, and the
// header only declares that class.
SearchOnStep::~SearchOnStep() = default;

void SearchOnStep::setReportsFor(const CommandRequest& request) { reports_ = FindReports(request.fromScript()); }

bool SearchOnStep::makeWalker(CommandRequest& request) {
  walker_ = makeSearchWalker(request, *docView_);
  if (!walker_) return false;
  // Saved as text now, so that macroString does not depend on the walker, which searchOn passes on
  // to the search.
  form_ = searchSettingsForm(*walker_);
  return true;
}

void SearchOnStep::searchOn() {
  if (!search_on_from_selection(*docView_, walker_)) {
    reports_.noMatch();
    return;
  }
  reports_.clearStatus();
}

std::string SearchOnStep::macroString(const char* commandName, const std::string& text) const {
  std::string argument = macro_string_literal(text.c_str()) + " " + form_;
  return format_command_call(commandName, argument.c_str(), false);
}
