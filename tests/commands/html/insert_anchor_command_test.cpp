// The anchor insertion's two exchanges: when the second fails, the first
// is exchanged back, so the selected text is still in the page and the
// page is as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "tests/commands/html/html_window_fixture.h"
#include "views/html/html_view.h"

namespace {

using htmltest::FailingExchangeWindow;
using htmltest::HtmlWindowTest;
using htmltest::kPage;

class InsertAnchorTest : public HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    // Must follow the base SetUp, which installs the recorder; the insertion has to change the
    // page for real here.
    sendSubRequests();
    // Answers the URL dialog at once with a fixed address. The hook is global, so TearDown clears
    // it.
    html_view_hooks().runUrlDialog = [](std::string* url, std::string*) {
      *url = "next.html";
      return true;
    };
  }
  void TearDown() override {
    html_view_hooks().runUrlDialog = nullptr;
    HtmlWindowTest::TearDown();
  }

  // "two" of the first paragraph selected.
  void selectTwo() {
    ASSERT_TRUE(caretBefore("two"));
    // caretBefore() left the start at 4 in "one two three", so the range is 4 to 7.
    DocLocation two(window->selection().node(), window->selection().start(), window->selection().start() + 3);
    window->setSelection(two);
  }
};

TEST_F(InsertAnchorTest, FailedSecondExchangeGivesTheSelectedTextBack) {
  // Only the second exchange fails, because the window compares its count for equality; a later
  // exchange that restores the page goes through.
  ASSERT_TRUE(open(kPage, std::make_unique<FailingExchangeWindow>(2)));
  selectTwo();
  const std::string before = dump();
  CommandRequest anchor(cmd::kInsertAnchor);
  EXPECT_FALSE(dispatch(anchor));
  // dump() also holds the selection and the undo and redo counts, so a leftover undo step would
  // fail here too.
  EXPECT_EQ(dump(), before);
  ASSERT_TRUE(caretBefore("one two three")) << "the selected text is lost";
}

TEST_F(InsertAnchorTest, SelectedTextGoesIntoTheLinkAndUndoPutsItBack) {
  ASSERT_TRUE(open(kPage));
  selectTwo();
  const std::string before = dump();
  CommandRequest anchor(cmd::kInsertAnchor);
  ASSERT_TRUE(dispatch(anchor));
  DocNode* a = window->selection().node();
  ASSERT_TRUE(window->isAnchor(a));
  EXPECT_EQ(window->selection().end() - window->selection().start(), 3u);
  // With "two" gone, its two neighbouring spaces meet if the text is one node; if it was split
  // around the link, the first node ends in "one ".
  EXPECT_TRUE(caretBefore("one  three") || caretBefore("one "));
  ASSERT_TRUE(dispatch(cmd::kUndo));
  // Only the tree part is compared, since undoing leaves a redo count that `before` did not have.
  EXPECT_EQ(treeBytes(), before.substr(0, before.find("\nselection ")));
}

}  // namespace
