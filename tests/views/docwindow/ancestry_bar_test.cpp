// The context pane: the chain of elements at the selection, rebuilt with
// the least invalidation, in one-line and multi-line mode.
#include "views/docwindow/ancestry_bar.h"

#include <gtest/gtest.h>

#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "platform/qt/update_area.h"
#include "sgml/compiled_rules.h"
#include "tests/views/docwindow/doc_frame_test_support.h"

using frametest::FrameTest;

namespace {

// The chain at either paragraph is HTML, BODY, DIV, P, so the paragraph is entry 3. The two
// paragraphs differ in that entry alone.
const char* const kPage =
    "<HTML><BODY><DIV><P>first paragraph</P><P>second paragraph</P></DIV></BODY></HTML>";

class AncestryBarTest : public FrameTest {
 protected:
  // Opens the page with the structure view on and hands out the frame's context pane. The check is
  // not a fatal one because gtest's fatal checks cannot be used in a function that returns a
  // value.
  AncestryBar* openPane(const std::string& page) {
    open(page, true);
    AncestryBar* pane = frame->contextPane();
    EXPECT_NE(pane, nullptr);
    return pane;
  }
  // The pane's pending update area after the last paint (empty: none).
  win::RECT updateArea(AncestryBar* pane) {
    // Zeroed first, so that a pane with nothing pending reads as an empty rectangle.
    win::RECT r{};
    win::get_update_rect(pane->drawWindow(), &r, false);
    return r;
  }
  std::vector<std::string> names(AncestryBar* pane) {
    std::vector<std::string> out;
    // An entry without a node keeps its place in the list as an empty name, so positions still
    // match the pane's entries.
    for (const AncestryBar::Entry& e : pane->entries()) out.push_back(e.node ? view->elementDisplayName(e.node) : "");
    return out;
  }
};

TEST_F(AncestryBarTest, MovingInsideAnElementInvalidatesNothingAndIntoASiblingOnlyTheLastEntry) {
  AncestryBar* pane = openPane(kPage);
  DocNode* first = element("P", 0);
  DocNode* second = element("P", 1);
  select(first, 2, 2);
  EXPECT_EQ(names(pane), (std::vector<std::string>{"HTML", "BODY", "DIV", "P"}));
  // Paints the pane, which leaves no update area from opening the window. The ink in the first 18
  // rows shows that the painting took place.
  win::test::pump();
  ASSERT_TRUE(frametest::band_has_ink(win::test::picture(pane->drawWindow()), 0, 18));

  // The first changed entry equals the chain's length when nothing changed: 4 for a move within
  // the paragraph. Entries are 18 pixels high, so a change from entry 3 on invalidates from 3 * 18
  // = 54. Going up to DIV leaves three entries, and the row of the lost fourth still has to be
  // cleared, hence 3 and 54 again.
  struct Case {
    const char* what;
    DocNode* node;
    uint32_t offset;
    size_t firstChanged;
    int invalidTop;  // -1: nothing invalidated
  } cases[] = {
      {"same element", first, 7, 4, -1},
      {"sibling element", second, 1, 3, 3 * 18},
      {"back to the first", first, 0, 3, 3 * 18},
      {"up to the parent", element("DIV"), 0, 3, 3 * 18},
      {"down again", first, 1, 3, 3 * 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Paints what the previous case invalidated; otherwise its area would be taken for this one's.
    win::test::pump();
    select(c.node, c.offset, c.offset);
    EXPECT_EQ(pane->lastFirstChanged(), c.firstChanged);
    win::RECT r = updateArea(pane);
    if (c.invalidTop < 0) {
      EXPECT_TRUE(r.right <= r.left || r.bottom <= r.top);
    } else {
      EXPECT_EQ(r.top, c.invalidTop);
      EXPECT_GT(r.bottom, r.top);
    }
  }
  EXPECT_EQ(names(pane).back(), "P");
}

TEST_F(AncestryBarTest, ADeepChainInOneLineModeShowsDotsAtTheLeftAndTheInnermostAtTheRight) {
  // Set before the frame is made, so the pane starts in one-line mode. The fixture's SetUp puts it
  // back to false for the next test.
  setrc("one_line_context_view", "true");
  std::string page = "<HTML><BODY>";
  for (int i = 0; i < 40; ++i) page += "<DIV>";
  page += "<P>deep</P>";
  for (int i = 0; i < 40; ++i) page += "</DIV>";
  page += "</BODY></HTML>";
  AncestryBar* pane = openPane(page);
  EXPECT_TRUE(pane->isOneLine());
  EXPECT_FALSE(pane->isMultiLine());
  select(element("P"), 1, 1);
  // HTML, BODY, 40 times DIV and P make 43. All of them stay in the entries; only the line that is
  // shown leaves some out.
  ASSERT_EQ(pane->entries().size(), 43u);
  std::vector<std::string> items = pane->oneLineItems();
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items.front(), "...");
  EXPECT_EQ(items.back(), "P");
  // The entry next to the last is the nearest parent, so it is the outer end of the chain that the
  // dots replace.
  EXPECT_EQ(items[items.size() - 2], "DIV");
  EXPECT_LT(items.size(), 43u);
  // What is shown fits the width.
  int used = 0;
  // Starts at 1 because item 0 is the dots, which are not a tag.
  for (size_t i = 1; i < items.size(); ++i) used += pane->tagWidth(items[i].c_str(), true);
  EXPECT_LE(used, pane->layoutWidth());
  EXPECT_EQ(pane->contentHeight(), 18);
  win::test::pump();
  QImage picture = win::test::picture(pane->drawWindow());
  picture.save(QString::fromStdString(testing::TempDir() + "ancestry_one_line.png"));
  EXPECT_LT(frametest::first_ink_column(picture, 0, 18), 4);  // the dots at the left
}

TEST_F(AncestryBarTest, MultiLineLabelsWrapOnlyAfterCompleteQuotedValues) {
  std::string longValue(30, 'v');
  std::string page = "<HTML><BODY><P ID=\"a" + longValue + "\" CLASS=\"b" + longValue + "\" TITLE=\"c" + longValue +
                     "\" LANG=\"en\">text</P><P TITLE=\"" + std::string(40, 'w') + " " + std::string(40, 'x') + " " +
                     std::string(40, 'y') + "\">one</P></BODY></HTML>";
  AncestryBar* pane = openPane(page);
  select(element("P", 0), 1, 1);
  const AncestryBar::Entry& entry = pane->entries().back();
  ASSERT_NE(entry.label.find("CLASS="), std::string::npos);
  // A room of 200 pixels: each break follows a closing quote.
  std::vector<size_t> starts = pane->lineStarts(entry.node, entry.label, 200);
  // Without a second line the loop below would check nothing.
  ASSERT_GT(starts.size(), 1u);
  for (size_t k = 1; k < starts.size(); ++k) {
    size_t at = starts[k];
    ASSERT_GT(at, 0u);
    // A quote just before the break could also be an opening one. The even number of quotes up to
    // the break rules that out: after ID="a" two have been seen, while inside the next value it
    // would be three.
    EXPECT_EQ(entry.label[at - 1], '"');
    EXPECT_EQ(std::count(entry.label.begin(), entry.label.begin() + static_cast<long>(at), '"') % 2, 0);
  }
  // One value longer than the room, with blanks inside, stays on one line.
  select(element("P", 1), 1, 1);
  // Fetched again after the selection moved; the reference above was taken for the first
  // paragraph's chain.
  const AncestryBar::Entry& single = pane->entries().back();
  // The value is 40 + 1 + 40 + 1 + 40 = 122 characters long and its two blanks are tempting places
  // to break, but both lie inside the quotes.
  EXPECT_EQ(pane->lineStarts(single.node, single.label, 200).size(), 1u);
  EXPECT_EQ(pane->linesFor(single.node, single.label, 3, 400), 1);
  win::test::pump();
  win::test::picture(pane->drawWindow()).save(QString::fromStdString(testing::TempDir() + "ancestry_multi.png"));
}

TEST_F(AncestryBarTest, APaneNarrowerThan400LaysOutAs400) {
  std::string longValue(120, 'v');
  AncestryBar* pane = openPane("<HTML><BODY><P ID=\"a" + longValue + "\" CLASS=\"b" + longValue + "\" TITLE=\"c" +
                               longValue + "\">text</P></BODY></HTML>");
  select(element("P"), 1, 1);
  const AncestryBar::Entry& entry = pane->entries().back();
  int32_t at400 = pane->linesFor(entry.node, entry.label, 3, 400);
  // The label has to wrap at 400, or the comparison with the narrow pane would prove nothing.
  ASSERT_GT(at400, 1);
  win::move_window(pane->handle(), 0, 0, 200, 100, true);
  win::test::pump();
  // The real width is below 400 and only the layout width stays there, so the lines are counted as
  // if the pane were wider than it is.
  EXPECT_LT(pane->width(), 400);
  EXPECT_EQ(pane->layoutWidth(), 400);
  EXPECT_EQ(pane->entries().back().lines, at400);
  // HTML and BODY have no attributes and take one line each; the paragraph takes the rest.
  EXPECT_EQ(pane->contentHeight(), (2 + at400) * 18);
}

TEST_F(AncestryBarTest, SwitchingModesDropsAndRebuildsTheEntries) {
  AncestryBar* pane = openPane(kPage);
  select(element("P", 1), 1, 1);
  EXPECT_TRUE(pane->isMultiLine());
  const AncestryBar::Entry* before = pane->entries().data();
  pane->useOneLine();
  EXPECT_TRUE(pane->isOneLine());
  // Entry 0 counts as changed although the selection and the names are the same: the list was
  // built anew from the top and not compared with the old one.
  EXPECT_EQ(pane->lastFirstChanged(), 0u);
  EXPECT_EQ(names(pane), (std::vector<std::string>{"HTML", "BODY", "DIV", "P"}));
  EXPECT_EQ(pane->contentHeight(), 18);
  pane->useMultiLine();
  EXPECT_EQ(pane->lastFirstChanged(), 0u);
  EXPECT_EQ(pane->entries().size(), 4u);
  // The same four entries are one row of 18 pixels in one-line mode and four rows, 72 pixels, in
  // this one.
  EXPECT_EQ(pane->contentHeight(), 4 * 18);
  (void)before;
}

TEST_F(AncestryBarTest, ClicksAndKeysChangeNothing) {
  AncestryBar* pane = openPane(kPage);
  select(element("P", 0), 1, 1);
  // Only the difference is compared, since beeps may have been counted before.
  int beeps = win::test::beep_count();
  // The point lies within the first row of 18 pixels, so the click hits an entry and not empty
  // ground.
  win::test::mouse_click(pane->drawWindow(), {20, 10});
  win::test::key_click(pane->drawWindow(), Qt::Key_A, Qt::NoModifier, "a");
  win::test::pump();
  EXPECT_EQ(view->selection().node(), element("P", 0));
  EXPECT_EQ(pane->tracker(), nullptr);
  EXPECT_EQ(win::test::beep_count(), beeps);
}

TEST_F(AncestryBarTest, ChangedAttributesShowAfterSetEntryNode) {
  AncestryBar* pane = openPane("<HTML><BODY><P ID=\"one\">text</P></BODY></HTML>");
  DocNode* p = element("P");
  select(p, 1, 1);
  EXPECT_EQ(pane->entries().back().label, "ID=\"one\"");
  // ID="one" is eight characters, quotes included.
  EXPECT_EQ(pane->longestLabel(), 8u);
  // Naming another entry of the chain must not disturb the paragraph's label, which is checked
  // after the refresh.
  pane->setEntryNode(element("BODY"));  // in the chain, no attributes
  EXPECT_EQ(pane->entries()[1].label, "");
  pane->refreshLabels();
  EXPECT_EQ(pane->entries().back().label, "ID=\"one\"");
  // A label that grows takes the lines it needs, so that the entries below
  // are not drawn over.
  auto* paragraph = static_cast<ElementNode*>(p);
  // The attributes are set on the node itself, past the pane, so the pane has to be told by
  // setEntryNode below before the label can show them.
  ASSERT_TRUE(paragraph->setAttribute("TITLE", BuilderAttributeRules(doc->rules()->elementRules()),
                                    std::string(300, 't').c_str()));
  ASSERT_TRUE(paragraph->setAttribute("CLASS", BuilderAttributeRules(doc->rules()->elementRules()),
                                    std::string(300, 'c').c_str()));
  pane->setEntryNode(p);
  EXPECT_GT(pane->entries().back().lines, 1);
  // The height follows the new number of lines, with one line each for HTML and BODY above.
  EXPECT_EQ(pane->contentHeight(), (2 + pane->entries().back().lines) * 18);
}

}  // namespace
