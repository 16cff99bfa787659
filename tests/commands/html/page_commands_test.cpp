// The page commands given the record the Document Properties page builds,
// and the frames conversion when one of its exchanges fails.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "commands/html/page_commands.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "tests/commands/html/html_window_fixture.h"
#include "views/html/html_view.h"

namespace {

using htmltest::FailingExchangeWindow;
using htmltest::HtmlWindowTest;

// BGCOLOR and TEXT are set while LINK and BACKGROUND are missing, so the tests see both present
// and absent attributes.
const char* const kColouredPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY BGCOLOR=\"white\" TEXT=\"black\"><P>one two three</P></BODY></HTML>";

// Drives document-properties the way a dialog would: read the page's record, change a field, send
// the record back.
class PageCommandsTest : public HtmlWindowTest {
 protected:
  // document-properties with the page's own record, changed by `edit`.
  template <typename Edit>
  bool applyProperties(Edit edit) {
    std::optional<DocumentPropertiesRecord> record = document_properties_of(*window);
    if (!record) return false;
    edit(*record);
    // The request carries a pointer to the local record, which therefore has to live until
    // dispatch() returns.
    CommandRequest request(cmd::kDocumentProperties, &*record);
    return dispatch(request);
  }
  DocNode* title() { return window->firstElementNamed("TITLE"); }
};

TEST_F(PageCommandsTest, ThePageRecordReadsTitleAndBodyAttributes) {
  ASSERT_TRUE(open(kColouredPage));
  std::optional<DocumentPropertiesRecord> record = document_properties_of(*window);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->title, "Home");
  EXPECT_EQ(record->bgcolor, "white");
  EXPECT_EQ(record->text, "black");
  // An attribute the BODY lacks gives an unset field, not an empty string.
  EXPECT_FALSE(record->link);
  EXPECT_FALSE(record->background);
}

TEST_F(PageCommandsTest, AnUnchangedTitleIsLeftAloneAndOneDifferingInCaseIsReplaced) {
  ASSERT_TRUE(open(kColouredPage));
  // Kept only for comparing addresses: the same child node afterwards shows that the TITLE's
  // content was not replaced.
  DocNode* text = title()->firstChild();
  ASSERT_TRUE(applyProperties([](DocumentPropertiesRecord& r) { r.link = "red"; }));
  EXPECT_EQ(title()->firstChild(), text) << "the TITLE's content was exchanged";
  EXPECT_NE(markup(false).find("LINK=\"red\""), std::string::npos) << markup(false);
  // "Home" and "HOME" differ only in case, so a comparison that ignored case would wrongly skip
  // this change.
  ASSERT_TRUE(applyProperties([](DocumentPropertiesRecord& r) { r.title = "HOME"; }));
  EXPECT_NE(markup(false).find("<TITLE>HOME</TITLE>"), std::string::npos) << markup(false);
  // Undoes just the second command, the title change; the LINK change was an earlier command.
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_NE(markup(false).find("<TITLE>Home</TITLE>"), std::string::npos) << markup(false);
}

TEST_F(PageCommandsTest, ClearingBgcolorRemovesItFromBody) {
  ASSERT_TRUE(open(kColouredPage));
  // An empty string asks for the attribute's removal, and TEXT, which the edit did not touch, must
  // survive.
  ASSERT_TRUE(applyProperties([](DocumentPropertiesRecord& r) { r.bgcolor = ""; }));
  EXPECT_EQ(markup(false).find("BGCOLOR"), std::string::npos) << markup(false);
  EXPECT_NE(markup(false).find("TEXT=\"black\""), std::string::npos) << markup(false);
}

TEST_F(PageCommandsTest, WithoutItsRecordDocumentPropertiesChangesNothing) {
  ASSERT_TRUE(open(kColouredPage));
  const std::string before = dump();
  CommandRequest request(cmd::kDocumentProperties);
  // The null pointer makes the missing record explicit; the command must refuse, and dump() shows
  // that it added no undo step either.
  request.setPointerArg(nullptr);
  EXPECT_FALSE(dispatch(request));
  EXPECT_EQ(dump(), before);
}

// Either exchange of doing failing leaves the page as it was, its BODY in
// place; so does either exchange of undoing after a good conversion.
TEST_F(PageCommandsTest, AFailedExchangeOfTheFramesConversionLeavesThePageAsItWas) {
  // Doing the conversion takes two exchanges. If the first fails nothing has been exchanged; if
  // the second fails the first has to be taken back. Each round opens a new window because the
  // exchange count is never reset.
  for (int failing : {1, 2}) {
    ASSERT_TRUE(open(kColouredPage, std::make_unique<FailingExchangeWindow>(failing)));
    const std::string before = dump();
    EXPECT_FALSE(dispatch(cmd::kConvertToFrames)) << failing;
    EXPECT_EQ(dump(), before) << "exchange " << failing;
    EXPECT_NE(window->bodyElement(), nullptr);
  }
  // The conversion uses up exchanges 1 and 2, so 3 and 4 fall in the undo. The dispatch must
  // succeed first, and a failed undo must then leave the converted tree.
  for (int failing : {3, 4}) {
    ASSERT_TRUE(open(kColouredPage, std::make_unique<FailingExchangeWindow>(failing)));
    ASSERT_TRUE(dispatch(cmd::kConvertToFrames));
    const std::string converted = treeBytes();
    EXPECT_FALSE(dispatch(cmd::kUndo)) << failing;
    EXPECT_EQ(treeBytes(), converted) << "exchange " << failing;
  }
}

}  // namespace
