// The search that goes on after a find-and-change command has changed the
// current match (replace-then-find, find-then-insert-element,
// find-and-replace-entities, find-and-replace-elements): the walker made
// from the request's find form, what the command tells the user, and the
// find form for the recorded call.  `ChangeThenSearchOn` puts the step
// after the changing command's doIt and redo, so those commands keep only
// how they read and record their arguments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libnvlocal/catch_frame.h"
#include "proofing/find_reports.h"
#include "views/docwindow/doc_view.h"

class CommandRequest;
class SearchWalker;

class SearchOnStep {
 public:
  explicit SearchOnStep(DocView* view);
  ~SearchOnStep();
  SearchOnStep(const SearchOnStep&) = delete;
  SearchOnStep& operator=(const SearchOnStep&) = delete;

  DocView* docView() const { return docView_; }
  // Quiet for a request from a script.
  void setReportsFor(const CommandRequest& request);
  const FindReports& reports() const { return reports_; }
  // The walker from the request's find form (or the dialog); false with
  // the failure pending when none could be made.
  bool makeWalker(CommandRequest& request);
  SearchWalker* walker() const { return walker_.get(); }
  std::unique_ptr<SearchWalker>& ownedWalker() { return walker_; }
  // Searches from the selection with the walker (or, without one, the
  // window's current search walker); reports a miss.
  void searchOn();
  // "(NAME \"TEXT\" FORM)".
  std::string macroString(const char* commandName, const std::string& text) const;

 private:
  DocView* docView_;
  std::unique_ptr<SearchWalker> walker_;
  FindReports reports_;
  std::string form_;
};

template <class ChangeCommand>
class ChangeThenSearchOn : public ChangeCommand {
 public:
  ChangeThenSearchOn(int16_t number, DocView* view) : ChangeCommand(number, view), search_(view) {}

  void doIt() override {
    ChangeCommand::doIt();
    if (!failure_pending()) search_.searchOn();
  }
  void redo() override {
    ChangeCommand::redo();
    if (!failure_pending()) search_.searchOn();
  }

 protected:
  SearchOnStep& search() { return search_; }
  const SearchOnStep& search() const { return search_; }

 private:
  SearchOnStep search_;
};
