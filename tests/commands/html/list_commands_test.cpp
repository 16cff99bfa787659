// The list commands under injected failures: a window whose editing
// primitives fail at the nth call, for n = 1, 2, ... until a run passes
// without one.  A command that fails while being done leaves the page as
// it was and no undo step; an undo that fails leaves the page as the
// command left it, and the command can still be undone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/command/command_dispatch.h"
#include "document/command/undo_history.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"
#include "views/html/html_view.h"

namespace {

class FailingWindow : public HtmlView {
 public:
  int failAt = 0;  // the call that fails, counted from `calls`; 0 none
  int calls = 0;
  bool fired = false;

  void step() {
    if (failAt == 0 || ++calls != failAt) return;
    fired = true;
    raise_failure(&out_of_memory_failure());
  }
  void swapWithFragment(DocLocation& a, DocLocation& b, Document* f, DocLocation* m) override {
    step();
    HtmlView::swapWithFragment(a, b, f, m);
  }
  void moveRange(DocLocation& s, DocLocation& t) override {
    step();
    HtmlView::moveRange(s, t);
  }
  void rewrapRange(DocLocation& r, DocLocation& n, Document* f) override {
    step();
    HtmlView::rewrapRange(r, n, f);
  }
  void unwrapNode(DocLocation* r, DocLocation& l, DocLocation& o, Document* f) override {
    step();
    HtmlView::unwrapNode(r, l, o, f);
  }
  void replaceNode(DocLocation& l, DocLocation& n, Document* f) override {
    step();
    HtmlView::replaceNode(l, n, f);
  }
  void splitWith(DocLocation& l, DocLocation& n, Document* f) override {
    step();
    HtmlView::splitWith(l, n, f);
  }
  void joinWithPrevious(DocLocation& l, DocLocation& o, Document* f) override {
    step();
    HtmlView::joinWithPrevious(l, o, f);
  }
  void insertNodeAt(DocLocation& l, DocNode* n) override {
    step();
    HtmlView::insertNodeAt(l, n);
  }
};

const char* const kListPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>"
    "<UL><LI>one</LI><LI>two<UL><LI>two-a</LI></UL></LI><LI>three<UL><LI>three-a</LI></UL></LI></UL>"
    "<DL><DT>term</DT><DD>dd<UL><LI>nested</LI><LI>after</LI></UL></DD></DL>"
    "<UL><LI>text<UL><LI>sub</LI></UL></LI></UL><P>para</P><UL><LI>last</LI></UL>"
    "</BODY></HTML>";

class ListCommandFailures : public htmltest::HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    sendSubRequests();
  }
  FailingWindow& failing() { return static_cast<FailingWindow&>(*window); }
  // The page in a failing window with the product's display options, so
  // that blocks are known from inline content.
  bool openStyled(const char* page) {
    if (!open(page, std::make_unique<FailingWindow>())) return false;
    setrc("styles_path", builder_test::bin_dir().c_str());
    app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 1; };
    if (!options_) catch_frame([&] { options_ = open_display_options(*doc->rules()); }, [] { set_pending_failure(nullptr); });
    if (!options_) return false;
    window->setDisplayOptions(options_.get());
    window->rebuildFormatValues();
    return true;
  }
  void TearDown() override {
    HtmlWindowTest::TearDown();
    options_.reset();
  }
  // The page as markup: the window's generated bullets and numbers are
  // not part of it.
  std::string page() { return markup(false); }
  std::unique_ptr<DisplayOptions> options_;
  bool run(const char* form) {
    doctest::ScriptRequest r(form);
    return dispatch_command(window.get(), *r);
  }
};

TEST_F(ListCommandFailures, EveryInjectedFailureLeavesThePageAsItWas) {
  struct Case {
    const char* caret;
    const char* form;
  };
  const Case cases[] = {
      {"three", "(list-demote)"},       {"two", "(list-demote)"},         {"nested", "(list-promote)"},
      {"two-a", "(list-promote)"},      {"text", "(list-promote \"H2\")"}, {"para", "(list-demote)"},
      {"para", "(list-demote \"DL\")"}, {"last", "(list-promote)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " at " + c.caret);
    std::string after;
    for (int n = 1;; ++n) {
      ASSERT_TRUE(openStyled(kListPage));
      ASSERT_TRUE(caretBefore(c.caret));
      const std::string before = page();
      failing().failAt = n;
      run(c.form);
      ASSERT_EQ(treeFault(), "");
      if (!failing().fired) {
        after = page();
        ASSERT_NE(after, before) << "the command changed nothing";
        ASSERT_EQ(window->history().undoCount(), 1);
        break;
      }
      EXPECT_EQ(page(), before) << "failure at call " << n;
      EXPECT_EQ(window->history().undoCount(), 0);
    }
    for (int n = 1;; ++n) {
      ASSERT_TRUE(openStyled(kListPage));
      ASSERT_TRUE(caretBefore(c.caret));
      const std::string before = page();
      ASSERT_TRUE(run(c.form));
      ASSERT_EQ(page(), after);
      failing().failAt = n;
      dispatch(cmd::kUndo);
      ASSERT_EQ(treeFault(), "");
      if (!failing().fired) {
        EXPECT_EQ(page(), before);
        break;
      }
      EXPECT_EQ(page(), after) << "failure at call " << n;
      failing().failAt = 0;
      ASSERT_TRUE(dispatch(cmd::kUndo));
      EXPECT_EQ(page(), before);
    }
  }
}

}  // namespace

namespace {

// Blocks inside an item stay blocks when the item leaves its list, also
// in a window without display options (the HTML inline elements tell
// blocks apart): never a P inside a P.
TEST_F(ListCommandFailures, PromotedItemKeepsItsBlocks) {
  struct Case {
    const char* body;
    const char* caret;
    const char* form;
    const char* expected;
  };
  const Case cases[] = {
      {"<UL><LI><P>para</P></LI></UL>", "para", "(list-promote)", "<P>para</P>"},
      {"<UL><LI>text<UL><LI>sub</LI></UL></LI></UL>", "text", "(list-promote \"H2\")",
       "<H2>text</H2><UL><LI>sub</LI></UL>"},
      {"<UL><LI>a <B>b</B></LI></UL>", "a", "(list-promote)", "<P>a <B>b</B></P>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_TRUE(open(std::string("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>") + c.body + "</BODY></HTML>"));
    ASSERT_TRUE(caretBefore(c.caret));
    ASSERT_TRUE(run(c.form));
    EXPECT_EQ(markup(), c.expected);
    ASSERT_TRUE(dispatch(cmd::kUndo));
    EXPECT_EQ(markup(), c.body);
  }
}

}  // namespace
