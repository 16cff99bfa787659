// The element, reference, comment and marked-section insertions and the
// attribute commands made by their dispatcher rows: dialogs for requests
// without an argument, the dialogs' choices as arguments, the find tools'
// tag strings, and what the window is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/elements/attribute_command.h"
#include "commands/core/editing_services.h"
#include "commands/elements/insert_element_command.h"
#include "commands/dispatch/insertion_requests.h"
#include "commands/core/window_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/tree/element_node.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "h/command_numbers.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/script_obj.h"
#include "tests/commands/editing_fixture.h"
#include "tests/document/command/script_request.h"

namespace {

using edittest::EditingTest;

// The tests send insertion and attribute requests to a view of a small page with two paragraphs,
// then compare the body's markup with the expected string. Requests arrive as a bare command
// number, as a script form or as a CommandRequest with an argument, and insertion_command_for
// turns them into commands through the view's factory. The window and editing hooks are shared
// state: SetUp installs recorders that write to one event list, and tests add further hooks of
// their own. The last test repeats one command while allocations fail, to show that it is all or
// nothing.
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two</P><P>three</P></BODY></HTML>";

// The hook lambdas capture nothing, so they reach the log through this file-level vector. SetUp
// empties it before a test starts.
std::vector<std::string> events;

class InsertionTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(load(kPage)) << builder_test::all_alerts();
    // The lambda reads view when a request arrives, not when it is installed. The last test loads
    // a second page and sets the factory again after that load.
    view->factory = [this](CommandRequest& r) { return insertion_command_for(r, view.get()); };
    events.clear();
    command_shell_hooks().beepRefusal = [] { events.push_back("beep"); };
    window_hooks().reportReplacementNotAllowed = [] { events.push_back("not allowed"); };
    window_hooks().reportReplaceError = [](const char* message, long offset) {
      // A null message is logged as empty text, because building a std::string from a null pointer
      // is undefined.
      events.push_back(std::string(message ? message : "") + " at " + std::to_string(offset));
    };
  }
  void TearDown() override {
    // Assigning fresh objects drops the hooks that single tests installed, so a replacement or
    // hiding hook does not carry over to the next test.
    window_hooks() = WindowHooks();
    editing_services() = EditingServices();
    EditingTest::TearDown();
  }
  // A caret between the two paragraphs.
  void betweenParagraphs() { select(nodeAt("/0/1"), 1, 1); }
};

TEST_F(InsertionTest, RequestsWithoutAnArgumentOpenTheirDialogs) {
  const struct {
    int16_t number;
    int dialog;
  } rows[] = {{207, 6}, {209, 6}, {212, 12}, {198, 14}, {222, 16}, {85, 10}};
  ASSERT_TRUE(find("two", true));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    // The list is emptied for each row, so the comparison below fails if a request opens a second
    // dialog as well as when it opens the wrong one.
    dialogs.clear();
    EXPECT_TRUE(send(row.number));
    EXPECT_EQ(dialogs, std::vector<int>{row.dialog});
  }
  // Opening a dialog must not leave a step in the undo history, since nothing has been inserted
  // yet.
  EXPECT_EQ(view->history().undoCount(), 0);
  // A comment and a processing instruction take no argument.
  EXPECT_TRUE(send(cmd::kInsertProcessingInstruction));
  // The caret goes back to just before "two", so the comment lands behind the processing
  // instruction already standing there.
  ASSERT_TRUE(find("two", true));
  EXPECT_TRUE(send(cmd::kInsertComment));
  EXPECT_EQ(markup(), "<P>one <?:><!---->two</P><P>three</P>");
}

// Stands for the character dialog's answer. A test sets either the name or the code and leaves the
// other at null or 0, which tells the command which of the two to use.
struct Choice : CharacterChoice {
  const char* name = nullptr;
  uint32_t code = 0;
  const char* referenceText() override { return name; }
  uint32_t characterCode() override { return code; }
};

struct Entity : EntityChoice {
  const char* entityName() override { return "amp"; }
};

struct ElementDialog : ScriptObj {
  const char* describe() override { return "EM"; }
};

TEST_F(InsertionTest, TheDialogsChoicesAreArguments) {
  ASSERT_TRUE(find("two", true));
  Choice code;
  code.code = 233;
  CommandRequest byCode(cmd::kInsertCharRef, &code);
  EXPECT_TRUE(request(byCode));
  Choice named;
  // The name "re" comes out as the numeric reference &#13;, not as a named one.
  named.name = "re";
  CommandRequest byName(cmd::kInsertCharRef, &named);
  EXPECT_TRUE(request(byName));
  Entity entity;
  CommandRequest reference(cmd::kInsertEntity, &entity);
  EXPECT_TRUE(request(reference));
  ElementDialog dialog;
  CommandRequest element(cmd::kInsertElement);
  element.setObjectArg(&dialog);
  EXPECT_TRUE(request(element));
  // Each insertion stands after the one before it and ahead of "two", so the string shows the four
  // requests in the order they were sent.
  EXPECT_EQ(markup(), "<P>one &#233;&#13;&amp;<EM></EM>two</P><P>three</P>");
  // replace reaching this class is insert-entity.
  InsertElementCommand replace(cmd::kReplace, view.get());
  EXPECT_EQ(replace.commandNumber(), cmd::kInsertEntity);
}

TEST_F(InsertionTest, FindToolsTagStringsSetTheNewElementsAttributes) {
  betweenParagraphs();
  ASSERT_TRUE(script("(insert-element-from-find \"<P ALIGN='right'>\")"));
  EXPECT_EQ(markup(), "<P>one two</P><P ALIGN=\"right\"></P><P>three</P>");
  // The find dialog's replacement substitution comes first.
  editing_services().walkerReplacement = [](RulesCheckedView*, const char*, std::string& out) {
    out = "<P ALIGN=\"left\">";
    return true;
  };
  // The caret is again at offset 1 of the body, so the new paragraph goes in front of the one
  // inserted above and the order becomes left, right.
  betweenParagraphs();
  CommandRequest fromDialog(cmd::kInsertElementFromFind);
  fromDialog.setStringArg("<P ALIGN='right'>");
  EXPECT_TRUE(request(fromDialog));
  EXPECT_EQ(markup(), "<P>one two</P><P ALIGN=\"left\"></P><P ALIGN=\"right\"></P><P>three</P>");
  EXPECT_EQ(events, std::vector<std::string>{});

  // A substitution that does not parse: reported, refused, nothing changed.
  editing_services().walkerReplacement = [](RulesCheckedView*, const char*, std::string& out) {
    out = "<P FOO='x'>";
    return true;
  };
  std::string before = markup();
  // This is the same request that succeeded above. Only the substitution has changed, so the
  // refusal comes from the substituted text and not from the argument.
  EXPECT_FALSE(request(fromDialog));
  EXPECT_EQ(markup(), before);
  // Offset 3 counts from the start of the tag string: "<", "P" and the space take 0 to 2, and FOO
  // begins at 3.
  EXPECT_EQ(events, (std::vector<std::string>{"Bad attribute name at 3", "beep", "not allowed"}));
  // From a script: only the beep.
  events.clear();
  EXPECT_FALSE(script("(insert-element-from-find \"<P ALIGN='x'>\")"));
  EXPECT_EQ(events, std::vector<std::string>{"beep"});
}

TEST_F(InsertionTest, ReadingFormsOfTheFindToolsChangeNothing) {
  ASSERT_TRUE(find("two", true));
  EXPECT_TRUE(script("(insert-all-elements \"<B>\")"));
  EXPECT_TRUE(script("(replace-all-entities \"&amp;\")"));
  EXPECT_EQ(markup(), "<P>one two</P><P>three</P>");
  EXPECT_EQ(view->history().undoCount(), 0);
}

TEST_F(InsertionTest, HiddenCommentsAreShownWhileTheCommentStands) {
  // The answer stays true even after comments were shown, so the redo finds them hidden again and
  // logs a second "show".
  window_hooks().commentsHidden = [](RulesCheckedView*) { return true; };
  window_hooks().setCommentsShown = [](RulesCheckedView*, bool shown) { events.push_back(shown ? "show" : "hide"); };
  ASSERT_TRUE(find("two", true));
  ASSERT_TRUE(script("(insert-comment)"));
  ASSERT_TRUE(script("(undo 1)"));
  ASSERT_TRUE(script("(redo 1)"));
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "show"}));
}

// A view that does not show ignored sections hides a new ignored one.
TEST_F(InsertionTest, AViewThatHidesIgnoredSectionsHidesANewOne) {
  struct HidingView : edittest::TestView {
    bool showsIgnoredSections() const override { return false; }
  } hiding;
  auto* page = new Document();
  {
    // The inner block ends the loader and its target before the view is given the finished page.
    DocumentTarget target(*page);
    HtmlLoader loader(&batch_loader_application());
    ASSERT_TRUE(builder_test::parse_stream(loader, target, kPage));
  }
  hiding.setDocument(page);
  hiding.factory = [&](CommandRequest& r) { return insertion_command_for(r, &hiding); };
  window_hooks().hideNode = [](RulesCheckedView*, DocNode* node) {
    events.push_back("hide " + std::to_string(node->kind()));
  };
  // The included section goes first and must log nothing. The single expected event therefore
  // belongs to the ignored one.
  for (const char* form : {"(insert-marked-section (include))", "(insert-marked-section (ignore))"}) {
    doctest::ScriptRequest r(form);
    EXPECT_TRUE(dispatch_command(&hiding, *r));
  }
  EXPECT_EQ(events, std::vector<std::string>{"hide 11"});
}

// The dialogs' forms of edit-attributes: a start tag of the element's type
// and an attribute record; an empty value removes.
TEST_F(InsertionTest, AttributeDialogsHandAStartTagOrARecord) {
  ASSERT_TRUE(find("one", true));
  CommandRequest tag(cmd::kEditAttributes);
  tag.setStringArg("<P ALIGN=\"left\" TITLE=\"t\">");
  EXPECT_TRUE(request(tag));
  EXPECT_EQ(markup(), "<P ALIGN=\"left\" TITLE=\"t\">one two</P><P>three</P>");
  tag.setStringArg("<B TITLE=\"t\">");  // not the element's type
  EXPECT_FALSE(request(tag));

  auto* p = static_cast<ElementNode*>(nodeAt("/0/1/0"));
  const char* names[] = {"TITLE", "ID"};
  const char* values[] = {"", "p1"};
  // Names and values are parallel arrays of two. TITLE has an empty value and goes, ID is set to
  // p1, and ALIGN, which the record does not name, keeps "left".
  AttributeRecord record{p, 2, names, values};
  CommandRequest fromRecord(cmd::kEditAttributes, &record);
  EXPECT_TRUE(request(fromRecord));
  EXPECT_EQ(markup(), "<P ALIGN=\"left\" ID=\"p1\">one two</P><P>three</P>");
  // Two steps lead back to the start only if the refused <B> tag left no step of its own;
  // otherwise the first edit would still stand.
  ASSERT_TRUE(script("(undo 2)"));
  EXPECT_EQ(markup(), "<P>one two</P><P>three</P>");
}

}  // namespace

// insert-comment over more than 2 KB of markup, the nth allocation of the
// writer's memory failing: each run either comments out the whole markup
// or is refused with document and selection as they were, never an empty
// or cut comment in place of the content.
TEST_F(InsertionTest, CommentOverALongRangeIsWholeOrRefusedWhenMemoryFails) {
  std::string words;
  while (words.size() < 2400) words += "word ";
  ASSERT_TRUE(load("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD><TITLE>t</TITLE>"
                   "</HEAD><BODY><P>" + words + "<B>bold</B></P><P>three</P></BODY></HTML>"));
  view->factory = [this](CommandRequest& r) { return insertion_command_for(r, view.get()); };
  const std::string before = markup();
  DocNode* p = nodeAt("/0/1/0");
  // Each character counts as one position and the B element as one more. The loop stops at 480
  // words of 5 characters, so the range is 0 to 2401.
  const uint32_t end = static_cast<uint32_t>(words.size() + 1);
  select(p, 0, end);
  // A run without failures supplies the text that later successful runs must match exactly.
  ASSERT_TRUE(script("(insert-comment)"));
  const std::string commented = markup();
  ASSERT_NE(commented.find("<!--" + words + "<B>bold</B>-->"), std::string::npos) << commented;
  ASSERT_TRUE(script("(undo 1)"));
  ASSERT_EQ(markup(), before);
  int refused = 0;
  for (long n = 1; n < 400; ++n) {
    SCOPED_TRACE(n);
    select(p, 0, end);
    // The result is dropped. The call comes before the failure is armed so that the answer read
    // after the command belongs to this run.
    local_alloc_failure_fired();
    set_local_alloc_failure(n);
    script("(insert-comment)");
    // Failures are switched off before the checks, since markup() and the undo below must not be
    // hit by them.
    set_local_alloc_failure(0);
    bool fired = local_alloc_failure_fired();
    std::string now = markup();
    // Unchanged markup counts as a refusal, and then the selection must still cover the same range
    // of the same paragraph.
    if (now == before) {
      ++refused;
      EXPECT_EQ(view->selection().node(), p);
      EXPECT_EQ(view->selection().start(), 0u);
      EXPECT_EQ(view->selection().end(), end);
    } else {
      ASSERT_EQ(now, commented);
      // Undoing the finished comment gives the next value of n the same document to start from.
      ASSERT_TRUE(script("(undo 1)"));
      ASSERT_EQ(markup(), before);
    }
    // If nothing failed, the command makes fewer than n allocations, and a larger n could not
    // reach one either. The bound of 400 only stops a loop that never gets there.
    if (!fired) break;
  }
  // Without this check the loop could pass although no run was ever refused.
  EXPECT_GT(refused, 0) << "no failure reached the writer";
}
