// The document window's update brackets and display guards, read from what
// two recording views are told.
#include <functional>
#include <string>
#include <vector>

#include "doc_view_test_support.h"
#include "document/tree/element_node.h"

namespace docviewtest {
namespace {

const char* const kPage = "<HTML><BODY><P>text</P></BODY></HTML>";

// One row of the table: the steps run on a freshly loaded window, and `told` is the whole log they
// must leave, in exact order. An empty list therefore demands silence.
struct BracketCase {
  const char* name;
  std::function<void(DocView&)> steps;
  std::vector<std::string> told;
};

// Both views are locked before either is re-formatted. After that each view is re-formatted and
// unlocked in turn, main first, as load adds it first.
const std::vector<std::string> kOnce = {"main lock",          "second lock",          "main reformat",
                                        "main unlock redraw", "second reformat",      "second unlock redraw"};

TEST_F(DocViewTest, UpdateBracketsTellTheViewsOnceAtTheOutermostLevel) {
  const BracketCase cases[] = {
      {"ten nested pairs",
       [](DocView& v) {
         // Only the begin that takes the depth from 0 to 1 locks the views, and only the end that
         // brings it back to 0 unlocks them. The eighteen calls in between just count.
         for (int i = 0; i < 10; ++i) v.beginUpdate();
         for (int i = 0; i < 10; ++i) v.endUpdate(true);
       },
       kOnce},
      {"an end without a begin acts as the outermost end",
       [](DocView& v) { v.endUpdate(false); },
       {"main reformat", "main unlock", "second reformat", "second unlock"}},
      {"while redraw is held nothing is re-formatted or repainted",
       [](DocView& v) {
         v.holdRedraw();
         v.beginUpdate();
         v.endUpdate(true);
       },
       {}},
      {"releasing the last hold with reselect updates and reselects",
       [](DocView& v) {
         // Two holds make a count of 2. The first release leaves 1 and tells nothing, the second
         // reaches 0 and gives the redraw and the selection, and the third finds 0 and adds
         // nothing.
         v.holdRedraw();
         v.holdRedraw();
         v.releaseRedraw(true);
         v.releaseRedraw(true);
         v.releaseRedraw(true);  // a count of 0 stays 0
       },
       {"main redraw", "select"}},
      {"releasing without reselect",
       [](DocView& v) {
         v.holdRedraw();
         v.releaseRedraw(false);
       },
       {}},
      {"with formatting suspended the views are not told",
       [](DocView& v) {
         v.suspendFormatting();
         v.beginUpdate();
         v.notifyFormatReplaced(v.document()->root());
         v.endUpdate(true);
         v.resumeFormatting(false);
       },
       {}},
      {"resuming with refresh lays the main view out again",
       [](DocView& v) {
         // Only the main view is told, and nothing is selected again, unlike forceRedraw in the
         // next row.
         v.suspendFormatting();
         v.resumeFormatting(true);
       },
       {"main relayout", "main redraw"}},
      {"forceRedraw", [](DocView& v) { v.forceRedraw(); }, {"main redraw", "select"}},
  };
  for (const BracketCase& c : cases) {
    // Each case gets a new window with fresh counts and a cleared log. The two views belong to the
    // fixture and are used again, so a lock left over would reach the next case; hence the check
    // of lockDepth.
    load(kPage, false);
    c.steps(*view);
    EXPECT_EQ(takeLog(), c.told) << c.name;
    // Holds for the unmatched end too: its depth stays at 0 and does not go below.
    EXPECT_EQ(view->updateDepth(), 0) << c.name;
    EXPECT_EQ(main.lockDepth(), 0) << c.name;
  }
}

TEST_F(DocViewTest, AWindowWithoutViewsCountsItsBrackets) {
  load(kPage, false);
  view->removeView(&main);
  view->removeView(&second);
  view->beginUpdate();
  view->beginUpdate();
  EXPECT_EQ(view->updateDepth(), 2);
  // With no views left the notice has nobody to reach, but it must still pass without failing
  // inside an open bracket.
  view->notifyChanged(DocLocation(doc->root(), 0, 0), true);
  view->endUpdate(true);
  view->endUpdate(true);
  EXPECT_EQ(view->updateDepth(), 0);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(DocViewTest, APrimitiveThatFailsStillClosesItsBracket) {
  load(kPage, false);
  DocNode* p = element("P");
  ASSERT_NE(p, nullptr);
  DocLocation at(p, 1, 1);
  auto node = std::make_unique<ElementNode>(id("B"));
  // The main view raises its failure from rangeWillChange, before the node is linked in, and
  // clears the flag itself, so only one call fails.
  main.failNextChange = true;
  // catch_frame returns false when the body fails; the handler drops the pending failure so that
  // it does not linger.
  bool done = catch_frame([&] { view->insertNodeAt(at, node.get()); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(done);
  // After the failure the node has no parent, so the unique_ptr is still its one owner and may
  // delete it.
  EXPECT_EQ(node->parent(), nullptr);
  EXPECT_EQ(view->updateDepth(), 0);
  // The failure in main ends the round of notices, so "second will change" is missing. Both views
  // are still re-formatted and unlocked, which shows that the bracket was closed.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"main lock", "second lock", "main will change", "main reformat",
                                                 "main unlock redraw", "second reformat", "second unlock redraw"}));
}

}  // namespace
}  // namespace docviewtest
