// A page made with File > New or opened from a file is ready to edit: a new
// page has the HTML skeleton and a place to type, and neither has anything
// to undo or counts as changed before the person edits it.
#include <fstream>
#include <string>

#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/command/undo_history.h"
#include "edit_fixture.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

namespace edit_test {
namespace {

class NewPageTest : public EditTest {
 protected:
  // The window File > New made, taken as the test's window.
  DocView* newPage() {
    DocView* before = dynamic_cast<DocView*>(active_document());
    play({menu(cmd::kNew)});
    auto* made = dynamic_cast<DocView*>(active_document());
    if (made == before) return nullptr;
    window_ = made;
    play({});
    return window_;
  }
};

TEST_F(NewPageTest, ANewPageHasTheSkeletonAndTakesTyping) {
  ASSERT_NE(newPage(), nullptr) << alerts();
  DocNode* root = window()->document()->root();
  DocNode* html = root->firstChild();
  while (html && !html->isElement()) html = html->next();
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(nameOf(html), "HTML");
  EXPECT_EQ(nameOf(html->firstChild()), "HEAD");
  EXPECT_EQ(nameOf(html->firstChild()->firstChild()), "TITLE");
  EXPECT_EQ(window()->changeCount(), 0) << "a new page is not changed";
  EXPECT_EQ(window()->history().canUndo(), 0) << "nothing of the preparation can be undone";

  play({type("Hello")});
  EXPECT_NE(body().find("Hello"), std::string::npos) << body();
  EXPECT_GT(window()->changeCount(), 0);
  std::string problems;
  EXPECT_NE(saved(&problems), "");
  EXPECT_EQ(problems, "");
  EXPECT_EQ(alerts(), "");
}

// A file with nothing but its document type opens as a new page does: the
// skeleton and a place to type, and nothing to undo.
TEST_F(EditTest, AFileWithoutContentOpensWithTheSkeleton) {
  fs::path path = folder_ / "empty.htm";
  std::ofstream(path, std::ios::binary) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";
  CommandRequest request(cmd::kImport);
  request.setStringArg(path.c_str());
  ASSERT_TRUE(dispatch_command(CommandContext::chainHead(), request)) << alerts();
  window_ = dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str()));
  ASSERT_NE(window_, nullptr);
  play({});
  EXPECT_NE(body(), "(no BODY)");
  EXPECT_EQ(window()->history().canUndo(), 0);
  play({type("Hi")});
  EXPECT_NE(body().find("Hi"), std::string::npos) << body();
}

TEST_F(EditTest, AnOpenedPageHasNothingToUndoAndIsUnchanged) {
  ASSERT_NE(open("<P>one</P>"), nullptr) << alerts();
  EXPECT_EQ(window()->changeCount(), 0);
  EXPECT_EQ(window()->history().canUndo(), 0);
  EXPECT_EQ(body(), "<P>one</P>");
}

// Omitted end tags, a page without HEAD or BODY and a document type the
// product reads as its own are how the page is written, not an edit: the
// page opens unchanged whatever the loader inferred.
TEST_F(EditTest, APageWhoseTagsAreInferredOpensUnchanged) {
  const char* const pages[] = {
      "<!DOCTYPE html>\n<html><head><title>t</title><style>p {}</style></head>\n<body><p>one<p>two\n<ul><li>a<li>b</ul>",
      "<!DOCTYPE html PUBLIC \"\">\n<title>t</title><p>one",
      "<P>one<P>two",
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<TITLE>t</TITLE><P>one<P>two",
  };
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    ASSERT_NE(openPage(page), nullptr) << alerts();
    EXPECT_EQ(window()->changeCount(), 0);
    EXPECT_EQ(window()->history().canUndo(), 0);
    play({click("one", 1), type("Z")});
    EXPECT_GT(window()->changeCount(), 0) << "an edit counts";
    close();
  }
  EXPECT_EQ(alerts(), "");
}

}  // namespace
}  // namespace edit_test
