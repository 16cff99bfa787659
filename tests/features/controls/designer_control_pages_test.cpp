// Pages holding design-time-control blocks, opened as a person opens them
// (Import, and File > Open through its file chooser): each block whose two
// comments share a parent becomes one NV.DTC unit without tags that cannot
// be typed into, the page opens unchanged, and saving writes the block
// back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/app_state.h"
#include "app/windows/main_frame.h"
#include "document/editing/document_object.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "tests/app/edit_commands/edit_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;
using edit_test::EditTest;
using edit_test::page_text;

const std::string kStart =
    "<!--METADATA TYPE=\"DesignerControl\" startspan\n"
    "<OBJECT ClassID=\"clsid:0F1E2D3C-0000-1111-2222-333344445555\">\n"
    "<PARAM Name=\"Caption\" Value=\"Go\">\n"
    "</OBJECT>\n"
    "-->";
const std::string kEnd = "<!--METADATA TYPE=\"DesignerControl\" endspan -->";
const std::string kBlock = kStart + "\n<P>Run time</P>\n" + kEnd;
const std::string kBody = "<P>Before</P>\n" + kBlock + "\n<P>After</P>";

// A comment's text as the page holds it: without its delimiters, its line
// ends carriage returns.
std::string held(const std::string& comment) {
  std::string text = comment.substr(4, comment.size() - 7);
  for (char& c : text)
    if (c == '\n') c = '\r';
  return text;
}

class DesignerControlBlocks : public EditTest {
 protected:
  std::vector<DocNode*> controls() const {
    std::vector<DocNode*> found;
    for (DocNode* n = window()->document()->root(); n; n = n->nextInTree())
      if (nameOf(n) == "NV.DTC") found.push_back(n);
    return found;
  }

  // The text of the first comment inside the node.
  static std::string firstComment(DocNode* node) {
    for (DocNode* n = node->firstChild(); n; n = n->next())
      if (n->nodeKind() == NodeKind::Comment) {
        const CountedString& text = static_cast<TextNode*>(n)->text();
        return std::string(text.data(), text.length());
      }
    return {};
  }

  // The page chosen in File > Open's chooser; the window it opens in.
  DocView* openThroughFileMenu(const std::string& body) {
    const fs::path path = folder_ / "chosen.htm";
    std::ofstream(path, std::ios::binary) << page_text(body);
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(win::test::FileAnswer{path.string(), 1, 0});
    win::send_message(main_frame()->window(), win::WM_COMMAND, static_cast<win::WPARAM>(cmd::kOpen), 0);
    play({});
    win::test::clear_dialog_answers();
    window_ = dynamic_cast<DocView*>(active_document());
    if (!window_ || !window_->filePath() || window_->filePath() != path.string()) return nullptr;
    return window_;
  }
};

TEST_F(DesignerControlBlocks, ABlockOpensAsOneHiddenReadOnlyUnitAndThePageUnchanged) {
  for (bool throughMenu : {false, true}) {
    SCOPED_TRACE(throughMenu ? "File > Open" : "Import");
    DocView* page = throughMenu ? openThroughFileMenu(kBody) : open(kBody);
    ASSERT_NE(page, nullptr);
    const std::vector<DocNode*> found = controls();
    ASSERT_EQ(found.size(), 1u) << body();
    DocNode* control = found[0];
    EXPECT_TRUE(control->hasFlag(node_flag::kShownReplaced));
    EXPECT_TRUE(control->hasFlag(node_flag::kReadOnly));
    EXPECT_EQ(nameOf(control->parent()), "BODY");
    EXPECT_EQ(firstComment(control), held(kStart));
    // The unit holds the run-time HTML and ends with the end comment.
    EXPECT_NE(body().find("<NV.DTC>"), std::string::npos);
    EXPECT_NE(body().find("<P>Run time</P>"), std::string::npos) << body();
    EXPECT_EQ(page->changeCount(), 0);
    EXPECT_EQ(alerts(), "");
    // Its tags stay hidden whichever way the page is shown.
    auto* html = dynamic_cast<HtmlView*>(page);
    ASSERT_NE(html, nullptr);
    for (bool tags : {true, false}) {
      html->setTagViewMode(tags);
      play({});
      EXPECT_TRUE(control->hasFlag(node_flag::kShownReplaced)) << tags;
      EXPECT_TRUE(control->hasFlag(node_flag::kReadOnly)) << tags;
    }
    close();
  }
}

// Which blocks are wrapped: the text of the start comment of each NV.DTC.
TEST_F(DesignerControlBlocks, OnlyCompleteBlocksUnderOneParentAreWrapped) {
  const std::string secondStart = "<!--METADATA TYPE=\"DesignerControl\" startspan <OBJECT ClassID=\"clsid:2\"> -->";
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> starts;
  };
  const Case cases[] = {
      {"a start without an end", "<P>Before</P>\n" + kStart + "\n<P>Run time</P>", {}},
      {"an end without a start", "<P>Before</P>\n" + kEnd + "\n<P>After</P>", {}},
      {"the comments in two table cells",
       "<TABLE><TR><TD>" + kStart + "<P>one</P></TD><TD><P>two</P>" + kEnd + "</TD></TR></TABLE>", {}},
      {"two starts before one end wrap from the second", kStart + "\n<P>first</P>\n" + secondStart + "\n<P>x</P>\n" + kEnd,
       {held(secondStart)}},
      {"two blocks", kBlock + "\n<P>between</P>\n" + kBlock,
       {held(kStart), held(kStart)}},
      {"a block inside one table cell",
       "<TABLE><TR><TD>" + kBlock + "</TD></TR></TABLE>", {held(kStart)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocView* page = open(c.body);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> starts;
    for (DocNode* control : controls()) starts.push_back(firstComment(control));
    EXPECT_EQ(starts, c.starts) << body();
    EXPECT_EQ(page->changeCount(), 0);
    close();
  }
}

TEST_F(DesignerControlBlocks, TypingInsideTheBlockIsRefusedAndAroundItWorks) {
  ASSERT_NE(open(kBody), nullptr);
  play({click("Run time", 3), type("x"), click("Before", 6), type("1"), click("After", 0), type("2")});
  EXPECT_NE(body().find("Run time"), std::string::npos) << body();
  EXPECT_EQ(body().find("Runx"), std::string::npos) << body();
  EXPECT_EQ(body().find("Run xtime"), std::string::npos) << body();
  EXPECT_NE(body().find("Before1"), std::string::npos) << body();
  EXPECT_NE(body().find("2After"), std::string::npos) << body();
  ASSERT_EQ(controls().size(), 1u);
}

TEST_F(DesignerControlBlocks, SavingWritesTheBlockBackAsItWasAndValid) {
  ASSERT_NE(open(kBody), nullptr);
  play({click("After", 0), type("Z")});
  std::string problems;
  const std::string text = saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(text.find("NV.DTC"), std::string::npos) << text;
  EXPECT_NE(text.find("ZAfter"), std::string::npos) << text;
  // The comments and the run-time HTML as they were, in order, with only
  // the writer's line breaks and indentation between them.
  std::size_t at = text.find(kStart);
  ASSERT_NE(at, std::string::npos) << text;
  at += kStart.size();
  for (const std::string& piece : {std::string("<P>Run time</P>"), kEnd}) {
    const std::size_t next = text.find(piece, at);
    ASSERT_NE(next, std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(text.find_first_not_of(" \n", at), next) << text;
    at = next + piece.size();
  }
  // Opened and saved again, the page stays as it is.
  close();
  ASSERT_NE(openPage(text), nullptr);
  EXPECT_EQ(controls().size(), 1u);
  EXPECT_EQ(saved(), text);
}

}  // namespace
