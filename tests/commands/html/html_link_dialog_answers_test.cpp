// The link dialogs' answers as the HTML window handles them, through a
// scripted builder library called with test lists.
#include "commands/html/html_link_dialog_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_builder_library.h"

namespace {

// Counting starts at 0, so numbered("part", 300) ends with "part299" and the number in a name is
// also its index.
std::vector<std::string> numbered(const char* stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

// The answers below are chosen against these three names: index 2 is the last valid one and 3 the
// first past the end.
const std::vector<std::string> kAnchors = {"intro", "usage", "notes"};
const std::vector<std::string> kDocuments = {"index.htm", "guide.htm"};

// The call-back that gives the link target question its anchor names by document. Document 0 has a
// short list, document 1 has 300 names and so runs past the 254 shown, and any other index gets an
// empty list.
std::vector<std::string> anchors_of(int document) {
  if (document == 0) return kAnchors;
  if (document == 1) return numbered("part", 300);
  return {};
}

// An answer that cannot be carried out, such as going to index 3 of three anchors, has to come
// back as nothing, with the name empty and the index at -1, so that leftover input does not reach
// the caller. Cancelling with "typed" and index 1 is cleared in the same way.
TEST(HtmlLinkDialogAnswers, LinkNameAnswersOneToFive) {
  struct Case {
    ScriptedBuilderLibrary::LinkNameScript script;
    LinkNameAction action;
    const char* name;
    int anchorIndex;
  };
  // Declared before the cases because one of them keeps the pointer from c_str(), which is valid
  // only while this string lives unchanged.
  const std::string longName(300, 'n');
  const Case cases[] = {
      {{kLinkNameGiven, "chapter-2", -1}, LinkNameAction::nameAnchor, "chapter-2", -1},
      {{kLinkNameGiven, longName, -1}, LinkNameAction::nameAnchor, longName.c_str(), -1},  // never cut short
      {{kLinkNameGiven, "", -1}, LinkNameAction::nothing, "", -1},                 // no anchor without a name
      {{kLinkNameCancelled, "typed", 1}, LinkNameAction::nothing, "", -1},
      {{kLinkNameGoTo, "", 2}, LinkNameAction::selectAnchor, "", 2},
      {{kLinkNameGoTo, "", 3}, LinkNameAction::nothing, "", -1},  // past the list
      {{kLinkNameGoTo, "", -1}, LinkNameAction::nothing, "", -1},
      {{kLinkNameRemove, "", 0}, LinkNameAction::removeAnchor, "", 0},
      {{kLinkNameRemove, "", 7}, LinkNameAction::nothing, "", -1},
      {{kLinkNameOutOfMemory, "", -1}, LinkNameAction::outOfMemory, "", -1},
      {{0, "x", 0}, LinkNameAction::nothing, "", -1},
      {{9, "x", 0}, LinkNameAction::nothing, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.script.answer << " index " << c.script.index);
    // A fresh library for each case keeps its record to this one question, which the size check
    // below relies on.
    ScriptedBuilderLibrary library;
    library.linkName = c.script;
    LinkNameOutcome outcome = ask_link_name(library, kAnchors, true);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(outcome.name, c.name);
    EXPECT_EQ(outcome.anchorIndex, c.anchorIndex);
    ASSERT_EQ(library.linkNameCalls.size(), 1u);
    EXPECT_EQ(library.linkNameCalls[0].anchorNames, kAnchors);
    EXPECT_EQ(library.linkNameCalls[0].name, "");  // the name starts empty
    EXPECT_TRUE(library.linkNameCalls[0].unnamedAnchor);
  }
}

TEST(HtmlLinkDialogAnswers, LongAnchorListsEndWithTooManyToShow) {
  const std::vector<std::string> anchors = numbered("a", 300);
  ScriptedBuilderLibrary library;
  // The closing entry is no anchor; the last anchor shown is.
  for (int index : {254, 253}) {
    // Index 254 would be "a254" in the full list, but the dialog showed the closing entry there,
    // so that anchor must not be selected.
    library.linkName = {kLinkNameGoTo, "", index};
    LinkNameOutcome outcome = ask_link_name(library, anchors, false);
    EXPECT_EQ(outcome.action, index == 254 ? LinkNameAction::nothing : LinkNameAction::selectAnchor);
  }
  // Refers into the library's own record, so it is read before the ask further down adds another
  // call.
  const std::vector<std::string>& shown = library.linkNameCalls[0].anchorNames;
  ASSERT_EQ(shown.size(), 255u);
  EXPECT_EQ(shown[253], "a253");
  EXPECT_EQ(shown[254], "<Too many to show>");
  EXPECT_FALSE(library.linkNameCalls[0].unnamedAnchor);
  // Exactly 254 names: no closing entry.
  ask_link_name(library, numbered("a", 254), false);
  EXPECT_EQ(library.linkNameCalls.back().anchorNames, numbered("a", 254));
}

// A choice connects when the document index is in range and the name is in that document's list.
// The request to surround with a paragraph comes only with a connecting answer whose two selection
// flags are both false; either flag alone turns it off.
TEST(HtmlLinkDialogAnswers, LinkTargetAnswersFiveAndSix) {
  struct Case {
    ScriptedBuilderLibrary::LinkTargetScript script;
    LinkSelection selection;
    LinkTargetAction action;
    bool surround;
  };
  const Case cases[] = {
      {{kLinkTargetChosen, 0, "usage"}, {false, true}, LinkTargetAction::connect, false},
      {{kLinkTargetChosen, 0, "usage"}, {true, false}, LinkTargetAction::connect, false},
      {{kLinkTargetChosen, 0, "usage"}, {false, false}, LinkTargetAction::connect, true},
      // Anchors past the 254 shown are still found by name.
      {{kLinkTargetChosen, 1, "part299"}, {false, true}, LinkTargetAction::connect, false},
      {{kLinkTargetChosen, 0, "missing"}, {false, true}, LinkTargetAction::nothing, false},
      {{kLinkTargetChosen, 0, ""}, {false, true}, LinkTargetAction::nothing, false},
      {{kLinkTargetChosen, 2, "usage"}, {false, true}, LinkTargetAction::nothing, false},
      {{kLinkTargetChosen, -1, "usage"}, {false, true}, LinkTargetAction::nothing, false},
      {{kLinkTargetOutOfMemory, 0, "usage"}, {false, true}, LinkTargetAction::outOfMemory, false},
      {{kLinkTargetCancelled, 0, "usage"}, {false, true}, LinkTargetAction::nothing, false},
      {{1, 0, "usage"}, {false, true}, LinkTargetAction::nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.script.answer << " document " << c.script.documentIndex
                                    << " name " << c.script.name);
    ScriptedBuilderLibrary library;
    library.linkTarget = c.script;
    LinkTargetOutcome outcome = ask_link_target(library, kDocuments, {1, "part7"}, anchors_of, c.selection);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(outcome.surroundWithParagraph, c.surround);
    // The document and the name are compared only for an answer that connects; for the other
    // actions this test leaves them open.
    if (c.action == LinkTargetAction::connect) {
      EXPECT_EQ(outcome.documentIndex, c.script.documentIndex);
      EXPECT_EQ(outcome.anchorName, c.script.name);
    }
    ASSERT_EQ(library.linkTargetCalls.size(), 1u);
    const ScriptedBuilderLibrary::LinkTargetCall& call = library.linkTargetCalls[0];
    EXPECT_EQ(call.documentTitles, kDocuments);
    // Index 1 lies within the two documents, so the proposed start reaches the dialog unchanged.
    EXPECT_EQ(call.documentIndex, 1);
    EXPECT_EQ(call.name, "part7");
    // The call-back hands the dialog each list cut as the lists are.
    ASSERT_EQ(call.anchorNamesByDocument.size(), 2u);
    EXPECT_EQ(call.anchorNamesByDocument[0], kAnchors);
    EXPECT_EQ(call.anchorNamesByDocument[1].size(), 255u);
    EXPECT_EQ(call.anchorNamesByDocument[1].back(), "<Too many to show>");
  }
}

// With two documents, the proposals -1 and 5 both fall outside 0 to 1 and are replaced by document
// 0.
TEST(HtmlLinkDialogAnswers, LinkTargetProposesTheFirstDocumentWithoutAPendingStart) {
  ScriptedBuilderLibrary library;
  for (int proposed : {-1, 5}) ask_link_target(library, kDocuments, {proposed, ""}, anchors_of, {});
  for (const auto& call : library.linkTargetCalls) {
    EXPECT_EQ(call.documentIndex, 0);
    EXPECT_EQ(call.name, "");
  }
  // More than 254 documents: the list ends with the closing entry, which
  // is no document.
  const std::vector<std::string> many = numbered("page", 260);
  // The call-back below gives "intro" for whatever document is asked, so the name is valid and
  // index 254 alone makes the answer come to nothing.
  library.linkTarget = {kLinkTargetChosen, 254, "intro"};
  LinkTargetOutcome outcome = ask_link_target(library, many, {}, [](int) { return kAnchors; }, {});
  EXPECT_EQ(outcome.action, LinkTargetAction::nothing);
  EXPECT_EQ(library.linkTargetCalls.back().documentTitles.size(), 255u);
  EXPECT_EQ(library.linkTargetCalls.back().documentTitles.back(), "<Too many to show>");
}

TEST(HtmlLinkDialogAnswers, AnInstalledLibraryAnswersInPlaceOfTheToolkitsOwn) {
  // The address is kept so that the last check can tell that the very same library is back, not
  // just an equal one.
  BuilderLibrary* toolkit = &builder_library();
  {
    ScriptedBuilderLibrary library;
    // Declared after the library and so destroyed before it: the library is taken out of use while
    // it still exists.
    ScopedBuilderLibrary installed(library);
    library.linkName = {kLinkNameGiven, "top", -1};
    EXPECT_EQ(ask_link_name(builder_library(), kAnchors, false).name, "top");
    EXPECT_EQ(library.linkNameCalls.size(), 1u);
  }
  EXPECT_EQ(&builder_library(), toolkit);
}

}  // namespace
