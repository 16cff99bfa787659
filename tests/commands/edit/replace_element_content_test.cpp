// The frames editor's write-back (ReplaceElementContentCommand) on a
// frameset page: the FRAMESET takes new attributes and new frames, its
// NOFRAMES content stays, and undo and redo restore each state exactly.
#include "commands/html/replace_element_content_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/tree/element_node.h"
#include "h/command_names.h"
#include "sgml/editable_rules.h"
#include "tests/commands/editing_fixture.h"

namespace {

using edittest::EditingTest;

class ReplaceElementContent : public EditingTest {
 protected:
  // The name is looked up once in the page's rules, and the walk then compares ids. Null comes
  // back when the page has no such element, so callers must check.
  DocNode* firstElement(const char* name) {
    int id = element_index_by_name(*doc->elementRules(), name);
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->isElement() && n->elementId() == id) return n;
    return nullptr;
  }

  // A fragment of the page's rules parsed from markup.
  Document* parsed(const char* text) {
    // The fragment uses the page's own rules, so an element id means the same in both. EXPECT does
    // not stop the test, so a document is returned even when the markup fails to parse.
    Document* fragment = Document::withRules(doc->rules());
    EXPECT_TRUE(parse_into_document(*fragment, text)) << text;
    return fragment;
  }
};

TEST_F(ReplaceElementContent, FramesAreReplacedTheNoFramesContentKept) {
  ASSERT_TRUE(loadFile("html401/frameset-noframes.html")) << builder_test::all_alerts();
  DocNode* frameset = firstElement("FRAMESET");
  ASSERT_NE(frameset, nullptr);
  const std::string before = treeBytes();
  const std::string beforeMarkup = markup(false);
  // Shows that ROWS is there to begin with; without this the later check that ROWS= is absent
  // could pass for nothing.
  ASSERT_NE(beforeMarkup.find("<FRAMESET ROWS=\"*,3*\""), std::string::npos) << beforeMarkup;

  // What the frames editor hands over: the frames it laid out, and a
  // FRAMESET that carries the attributes it set.
  Document* frames = parsed("<FRAME SRC=\"left.html\"><FRAME SRC=\"right.html\" NAME=\"main\">");
  std::unique_ptr<Document> carrier(parsed("<FRAMESET COLS=\"30%,*\"></FRAMESET>"));
  DocNode* first = carrier->root()->firstChild();
  ASSERT_NE(first, nullptr);
  // The clone stands apart from the carrier's tree, which the unique_ptr destroys when the test
  // ends.
  auto* attributes = static_cast<ElementNode*>(first->clone());
  // The factory ignores which request arrives, so kPaste below merely carries the command through
  // the dispatcher. It hands over the same two raw pointers each time and so must serve a single
  // request.
  view->factory = [&](CommandRequest& r) {
    return new ReplaceElementContentCommand(r.commandNumber(), view.get(), frames, attributes, frameset);
  };
  ASSERT_TRUE(send(cmd::kPaste));
  // Cleared so that undo and redo do not get a second command built from the same frames and
  // attributes.
  view->factory = nullptr;

  const std::string after = markup(false);
  EXPECT_NE(after.find("<FRAMESET COLS=\"30%,*\">"), std::string::npos) << after;
  EXPECT_EQ(after.find("ROWS="), std::string::npos) << after;
  EXPECT_NE(after.find("<NOFRAMES>"), std::string::npos) << after;
  EXPECT_NE(after.find("No frames here: <A HREF=\"top.html\">top</A>"), std::string::npos) << after;
  // The kept NOFRAMES comes first and the new frames follow it in the order they were parsed.
  EXPECT_NE(after.find("</NOFRAMES><FRAME SRC=\"left.html\"></FRAME><FRAME SRC=\"right.html\" NAME=\"main\"></FRAME></FRAMESET>"),
            std::string::npos)
      << after;
  // The link inside NOFRAMES also names top.html, so the search needs the TITLE part to tell an
  // old frame from the kept link.
  EXPECT_EQ(after.find("top.html\" TITLE"), std::string::npos) << "the old frames are gone: " << after;
  EXPECT_EQ(treeFault(), "");
  EXPECT_EQ(view->changeCount(), 1);
  const std::string afterBytes = treeBytes();

  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(treeBytes(), before);
  EXPECT_EQ(markup(false), beforeMarkup);
  EXPECT_EQ(view->changeCount(), 0);
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_EQ(treeBytes(), afterBytes);
  EXPECT_EQ(markup(false), after);
  // A second undo checks that redo left the command able to go back again.
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(treeBytes(), before);
  EXPECT_EQ(treeFault(), "");
}

}  // namespace
