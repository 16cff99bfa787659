// Shared by the HTML dispatcher tests: a page imported with the product's
// HTML rules into an HTML window (rules checking on) with the document
// windows' and the HTML window's dispatchers installed, beeps and dialogs
// counted, and the sub-requests the HTML rows issue recorded instead of
// sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/commands/editing_fixture.h"
#include "tests/support/undo_redo_property.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace htmltest {

// An HTML window whose n-th exchange with a fragment fails.
class FailingExchangeWindow : public HtmlView {
 public:
  explicit FailingExchangeWindow(int failing) : failing_(failing) {}

  void swapWithFragment(DocLocation& range, DocLocation& fragmentRange, Document* fragment,
                        DocLocation* mapped) override {
    if (++exchanges_ == failing_) raise_failure(&cancel_failure());
    HtmlView::swapWithFragment(range, fragmentRange, fragment, mapped);
  }

 private:
  int failing_;
  int exchanges_ = 0;
};


class HtmlWindowTest : public edittest::EditingTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // Imports the page into a new HTML window (or the one given, a test's
  // own kind); false when the import failed.
  bool open(const std::string& page, std::unique_ptr<HtmlView> made = nullptr);
  // The window open() makes when none is given; a test double in its place
  // records calls.
  virtual std::unique_ptr<HtmlView> makeWindow() { return std::make_unique<HtmlView>(); }

  // The HTML dispatcher's answer to the request, the command deleted
  // unrun: "pass", "not handled" (null), "refused" (the silent cancel),
  // "beep", "handled", "dialog N", or the command's class; then the
  // sub-requests issued (" then NAME [TEXT]"), and " (menus not marked)"
  // when an answer left the menus alone.
  std::string outcome(CommandRequest& request);
  std::string outcomeOf(int16_t number, const char* text = nullptr);

  // A caret in the window just before the first occurrence of the text in
  // a text-bearing node; false when there is none.
  bool caretBefore(const std::string& text);
  // The tree, the window's selection and its undo and redo counts.
  std::string dump();
  // Dispatches the request to the window.
  bool dispatch(CommandRequest& request);
  bool dispatch(int16_t number) {
    CommandRequest request(number);
    return dispatch(request);
  }

  // Sub-requests are sent for real instead of recorded.
  void sendSubRequests();

  // Opens the fixture for a random undo-redo run (undo limit raised) and
  // answers the run's subject over this window: its tree bytes, tree
  // faults, undo count and dispatcher.  The test adds its command step.
  bool openForUndoRedo(const std::string& fixture, undo_property::Subject& subject);

  std::unique_ptr<HtmlView> window;
  std::vector<std::string> subRequests;
  int beeps = 0;
};

// The page every test starts from: a heading-less body with two
// paragraphs (root /0 HTML, /0/0 HEAD, /0/1 BODY, /0/1/0 the first P).
extern const char* const kPage;
// Its HTML element without BODY: the HEAD/BODY structure is incomplete.
extern const char* const kHeadOnlyPage;

}  // namespace htmltest
