// What the HTML window's buttons and font requests come to: the font-size
// steps, the list buttons inside and outside lists, the toolbar's LI and
// TITLE buttons, and the alignment buttons against their pressed state.
// The attribute and font commands are recorded by test factories.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_request_rewriting.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "views/window/toolbar_button_states.h"
#include "views/window/view_shell_hooks.h"
#include "tests/commands/html/html_window_fixture.h"

namespace {

using htmltest::HtmlWindowTest;

// The wrapper fixes the paths used below: "/0/0" is HEAD, "/0/1" is BODY and "/0/1/0" is the first
// node of the given body.
std::string page(const std::string& body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
         "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>" +
         body + "</BODY></HTML>";
}

// Written by the recording factories, which have no other way to report to a test. Empty means
// that no factory was called since the last clear.
std::string decision;

// A null value stands for removal, so the record reads "SIZE=+3" or "SIZE removed". The document
// itself is not changed.
EditCommand* record_change(HtmlView&, CommandRequest&, const OneAttributeChange& change) {
  decision = std::string(change.attribute) + (change.value ? std::string("=") + change.value : " removed");
  return handled_command();
}

// Serves both the surround and the group factory, so the record tells which request arrived but
// not which of the two was called.
EditCommand* record_surround(HtmlView&, CommandRequest& request) {
  decision = std::string("surround ") + command_name(request.commandNumber());
  return handled_command();
}

class RewritingTest : public HtmlWindowTest {
 protected:
  // The factories are shared by the whole program and set anew for each test, since one test below
  // empties them on purpose.
  void SetUp() override {
    HtmlWindowTest::SetUp();
    decision.clear();
    font_command_factories().changeOneAttr = record_change;
    font_command_factories().fontSurround = record_surround;
    font_command_factories().fontGroup = record_surround;
  }
};

struct SizeStep {
  const char* size;  // the FONT's SIZE, null for none
  int16_t request;
  const char* decision;  // "" nothing changes
};

// Signed sizes stop at -4 and +4, plain ones at 1 and 7, and a step at the limit changes nothing.
// A signed size that reaches zero is removed: "+1" less one gives "SIZE removed". A FONT without
// SIZE counts as zero, so one step up gives "+1".
TEST_F(RewritingTest, FontSizeStepsStayWithinTheirRangesAndKeepTheirForm) {
  const SizeStep steps[] = {
      {"+4", cmd::kIncrementFontSize, ""},
      {"-1", cmd::kDecrementFontSize, "SIZE=-2"},
      {"+1", cmd::kDecrementFontSize, "SIZE removed"},
      {"-4", cmd::kDecrementFontSize, ""},
      {"1", cmd::kIncrementFontSize, "SIZE=2"},
      {"7", cmd::kIncrementFontSize, ""},
      {"1", cmd::kDecrementFontSize, ""},
      {"+2", cmd::kIncrementFontSize, "SIZE=+3"},
      {nullptr, cmd::kIncrementFontSize, "SIZE=+1"},
      {nullptr, cmd::kDecrementFontSize, "SIZE=-1"},
  };
  for (const SizeStep& step : steps) {
    std::string font = step.size ? std::string("<FONT SIZE=\"") + step.size + "\">" : "<FONT>";
    ASSERT_TRUE(open(page("<P>" + font + "big</FONT> rest</P>")));
    // The FONT is the first child of the paragraph; its text "big" fills offsets 0 to 3.
    DocNode* fontNode = nodeAt("/0/1/0/0");
    ASSERT_NE(fontNode, nullptr);
    decision.clear();
    // The whole content of the FONT, and the FONT itself, select it.
    window->setSelectionAt(fontNode, 0, 3);
    std::string label = std::string(step.size ? step.size : "none") + " " + command_name(step.request);
    // A step at the limit is still "handled"; only the empty record tells that nothing was to be
    // changed.
    EXPECT_EQ(outcomeOf(step.request), "handled") << label;
    EXPECT_EQ(decision, step.decision) << label;
    decision.clear();
    // The second way to select the font: the range 0 to 1 in the paragraph covers the FONT as a
    // child, and the decision must be the same.
    window->setSelectionAt(fontNode->parent(), 0, 1);
    outcomeOf(step.request);
    EXPECT_EQ(decision, step.decision) << label << " (FONT selected)";
  }
}

// With no FONT around the range there is no attribute to change, so a size with an argument goes
// to the surround factory instead.
TEST_F(RewritingTest, FontRequestsOutsideAFontWrapOneOrRefuseWithoutTheirCommands) {
  ASSERT_TRUE(open(page("<P>one two</P>")));
  window->setSelectionAt(nodeAt("/0/1/0"), 0, 3);
  EXPECT_EQ(outcomeOf(cmd::kSetFontSize, "5"), "handled");
  EXPECT_EQ(decision, "surround set-font-size");
  // Without an argument only the size steps go on.
  decision.clear();
  // The request counts as handled although no factory is called.
  EXPECT_EQ(outcomeOf(cmd::kSetFontFace), "handled");
  EXPECT_EQ(decision, "");
  // Until the font commands are installed the requests are refused.
  font_command_factories() = FontCommandFactories();
  EXPECT_EQ(outcomeOf(cmd::kIncrementFontSize), "refused");
}

// At a caret an LI cannot go into a paragraph outside a list, and the request ends in a beep. Over
// a range the request is rewritten to surround the selection with a UL and passed on.
TEST_F(RewritingTest, ToolbarListItemBeepsWhereItFitsNowhereAndSurroundsARangeWithAList) {
  ASSERT_TRUE(open(page("<P>one two</P>")));
  DocNode* p = nodeAt("/0/1/0");
  window->setSelectionAt(p, 1, 1);
  EXPECT_EQ(outcomeOf(cmd::kInsertFromToolbar, "LI"), "beep");
  window->setSelectionAt(p, 0, 3);
  // The request is kept in a variable because the dispatcher rewrites it in place, and its new
  // number and argument are what is checked.
  CommandRequest request(cmd::kInsertFromToolbar);
  request.setStringArg("LI");
  EXPECT_EQ(outcome(request), "pass");
  EXPECT_EQ(request.commandNumber(), cmd::kSurround);
  EXPECT_STREQ(request.stringArg(), "UL");
}

// The button only moves the selection: the request is turned into no command, and the range 0 to 1
// in HEAD covers the TITLE, its first child.
TEST_F(RewritingTest, TitleButtonSelectsTheTitleOfTheHead) {
  ASSERT_TRUE(open(page("<P>one two</P>")));
  window->setSelectionAt(nodeAt("/0/1/0"), 1, 1);
  CommandRequest request(cmd::kInsertFromToolbar);
  request.setStringArg("TITLE");
  outcome(request);
  EXPECT_EQ(request.commandNumber(), cmd::kNoCommand);
  const DocLocation& s = window->selection();
  EXPECT_EQ(s.node(), nodeAt("/0/0"));
  EXPECT_EQ(s.start(), 0u);
  EXPECT_EQ(s.end(), 1u);
}

// B is allowed at a caret in a paragraph, so the toolbar request is renumbered and an insert
// command is made for it.
TEST_F(RewritingTest, ToolbarElementButtonInsertsWhereTheElementFits) {
  ASSERT_TRUE(open(page("<P>one two</P>")));
  window->setSelectionAt(nodeAt("/0/1/0"), 1, 1);
  CommandRequest request(cmd::kInsertFromToolbar);
  request.setStringArg("B");
  EXPECT_EQ(outcome(request), "HtmlInsertElementCommand");
  EXPECT_EQ(request.commandNumber(), cmd::kInsertElementWithReq);
}

// Set-font-color without a colour asks for one, starting from the FONT's
// own; the colour chosen goes to the head of the command chain.
std::string offered;

TEST_F(RewritingTest, FontColourWithoutAColourRunsTheChooserOnTheFont) {
  ASSERT_TRUE(open(page("<P><FONT COLOR=\"#00FF00\">green</FONT> rest</P>")));
  DocNode* font = nodeAt("/0/1/0/0");
  window->setSelectionAt(font, 0, 5);
  // Static so that the lambda below can write to it without a capture.
  static DocNode* startedFrom = nullptr;
  set_font_color_chooser([](DocNode* node) -> std::optional<std::string> {
    startedFrom = node;
    return std::string("#FF0000");
  });
  // Records the request offered to the command chain, with its argument, in place of carrying it
  // out.
  view_shell_hooks().offerRequest = [](CommandContext*, CommandRequest& request) {
    offered = std::string(command_name(request.commandNumber())) + " " + request.stringArg();
  };
  EXPECT_EQ(outcomeOf(cmd::kSetFontColor), "handled");
  // The chooser is given the FONT node itself, from which it can read the present colour.
  EXPECT_EQ(startedFrom, font);
  EXPECT_EQ(offered, "set-font-color #FF0000");
  view_shell_hooks().offerRequest = nullptr;
}

struct ListButtonCase {
  const char* body;
  const char* then;  // the sub-request issued
};

// One button, three results by what surrounds the caret: inside an OL the item is promoted out,
// inside a UL the list is changed to OL, and outside a list a new OL is made.
TEST_F(RewritingTest, OrderedListButtonTakesItemsOutOfAnOlChangesAUlAndMakesANewList) {
  const ListButtonCase cases[] = {
      {"<OL><LI>item</LI></OL>", "handled then list-promote"},
      {"<UL><LI>item</LI></UL>", "handled then change-block OL"},
      {"<P>item</P>", "handled then list-demote OL"},
  };
  for (const ListButtonCase& c : cases) {
    ASSERT_TRUE(open(page(c.body)));
    ASSERT_TRUE(caretBefore("item"));
    EXPECT_EQ(outcomeOf(cmd::kToolbarOlBtn), c.then) << c.body;
  }
}

// The button's state decides, not the ALIGN in the page. The recorder changes nothing, so the
// paragraph still has ALIGN="left" when the released button asks for LEFT again.
TEST_F(RewritingTest, AlignmentButtonPressedRemovesAlignReleasedSetsIt) {
  ScopedRecordingToolbarButtons buttons;
  ASSERT_TRUE(open(page("<P ALIGN=\"left\">one two</P>")));
  window->setSelectionAt(nodeAt("/0/1/0"), 1, 1);
  buttons.setCommandButtons(cmd::kSetLeftAlign, kButtonPressed);
  EXPECT_EQ(outcomeOf(cmd::kSetLeftAlign), "handled");
  EXPECT_EQ(decision, "ALIGN removed");
  buttons.setCommandButtons(cmd::kSetLeftAlign, kButtonReleased);
  EXPECT_EQ(outcomeOf(cmd::kSetLeftAlign), "handled");
  EXPECT_EQ(decision, "ALIGN=LEFT");
  // A command without a button counts as released.
  EXPECT_EQ(outcomeOf(cmd::kSetRightAlign), "handled");
  EXPECT_EQ(decision, "ALIGN=RIGHT");
  // Outside any block that carries ALIGN nothing happens.
  ASSERT_TRUE(open(page("<UL><LI>item</LI></UL>")));
  // The caret is in the LI, and neither it nor the UL takes the ALIGN change.
  window->setSelectionAt(nodeAt("/0/1/0/0"), 1, 1);
  decision.clear();
  EXPECT_EQ(outcomeOf(cmd::kSetCenterAlign), "handled");
  EXPECT_EQ(decision, "");
}

// An existing caption is not doubled: the command is handled by issuing a set-selection request.
// In a table without one, an insert command is made.
TEST_F(RewritingTest, InsertCaptionSelectsAnExistingCaption) {
  ASSERT_TRUE(open(page("<TABLE><CAPTION>cap</CAPTION><TR><TD>cell</TD></TR></TABLE>")));
  ASSERT_TRUE(caretBefore("cell"));
  EXPECT_EQ(outcomeOf(cmd::kInsertCaption), "handled then set-selection");
  // Without a caption the caption is inserted.
  ASSERT_TRUE(open(page("<TABLE><TR><TD>cell</TD></TR></TABLE>")));
  ASSERT_TRUE(caretBefore("cell"));
  EXPECT_EQ(outcomeOf(cmd::kInsertCaption), "InsertCaptionCommand");
}

}  // namespace
