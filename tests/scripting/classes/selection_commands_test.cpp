// Commands run on script selections in the program with its desktop shell:
// the window's own selection is borrowed for the while and given back, the
// direct commands act on it, and failures come back as the error value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "scripting/script_selection.h"
#include "scripting/script_startup.h"
#include "sgml/editable_rules.h"
#include "selection_test_support.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;
using namespace selection_test;

// The characters of a node and its descendants, in order; the places of
// children (an open typing run's markers among them) left out.
std::string text_under(DocNode* top) {
  std::string text;
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    if (!n->hasText()) continue;
    const CountedString& own = static_cast<TextNode*>(n)->text();
    for (uint32_t i = 0; i < own.length(); ++i)
      if (own.data()[i] != '\0') text += own.data()[i];
  }
  return text;
}

class SelectionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    openPage();
  }
  void openPage() {
    close_all_windows();
    window_ = open_page(write_page("commands.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P>"
                                                   "<P>second</P></BODY></HTML>\n"));
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(click_into(window_, "P"));
    first_ = element_named(window_, "P");
    second_ = first_ ? first_->parent()->childAtOrAfter(first_->index() + 1) : nullptr;
    ASSERT_NE(second_, nullptr);
  }
  void TearDown() override {
    for (const char* name : {"sel", "other"}) keep(name, Pfalse);
    close_all_windows();
  }

  // The script's output with `sel` and `other` bound to carets at the
  // start of the second and the first paragraph.
  std::string run(const std::string& text) {
    keep("sel", ScriptSelection::withTwin(DocLocation(second_, 0, 0))->getMe());
    keep("other", ScriptSelection::withTwin(DocLocation(first_, 0, 0))->getMe());
    return output_of_script(write_page("commands.scm", text).string());
  }

  DocView* window_ = nullptr;
  DocNode* first_ = nullptr;
  DocNode* second_ = nullptr;
};

// An element inserted at the script's selection: the person's caret in
// the first paragraph stays there, the script's selection ends where the
// command left the window's, inside the new element.
TEST_F(SelectionCommands, InsertElementActsAtTheScriptsSelection) {
  window_->setSelectionAt(first_, 2, 2);
  EXPECT_EQ(run("(display (sel 'do-command 'insert-element \"B\")) (display sel)"),
            "#t#<instance selection [B 0 0]>");
  EXPECT_EQ(window_->selectionNode(), first_);
  EXPECT_EQ(window_->selectionStart(), 2u);
  ASSERT_GT(second_->childCount(), 0u);
  EXPECT_STREQ(selection_node_name(second_->childAt(0)), "B");
  EXPECT_EQ(window_->busyNesting(), 0);
  EXPECT_EQ(window_->updateDepth(), 0);
}

// A request the script made itself and a typed character act at the
// script's selection like a named command: the page text changes there,
// the person's caret in the first paragraph moves only by the edit, and a
// request failing inside answers the error value with the window as it was.
TEST_F(SelectionCommands, MadeAndTypingRequestsActAtTheScriptsSelection) {
  struct Case {
    const char* name;
    const char* script;
    const char* output;
    const char* first;   // the paragraphs' text afterwards
    const char* second;
    uint32_t caret;      // the person's caret in the first paragraph
  } cases[] = {
      {"made request", "(display (sel 'do-command (command-request 'new 'paste-string \"ab\")))", "#t", "first",
       "absecond", 2},
      {"made request, data set", "(define r (command-request 'new 'paste-string \"zz\")) (r 'set-data \"cd\")"
       "(display (sel 'do-command r))", "#t", "first", "cdsecond", 2},
      {"typing request", "(define r (command-request 'new -2 \"typing\")) (r 'set-data #\\x)"
       "(display (sel 'do-command r))", "#t", "first", "xsecond", 2},
      {"typing at two selections", "(define r (command-request 'new -2 \"typing\")) (r 'set-data #\\x)"
       "(display (list (sel 'do-command r) (other 'do-command r)))", "(#t #t)", "xfirst", "xsecond", 3},
      {"failing made request", "(error-handler (lambda args (error-done) 'error))"
       "(display (sel 'do-command (command-request 'new 'edit-attributes 42)))", "error", "first", "second", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openPage();
    ASSERT_NE(window_, nullptr);
    window_->setSelectionAt(first_, 2, 2);
    EXPECT_EQ(run(c.script), c.output);
    EXPECT_EQ(text_under(first_), c.first);
    EXPECT_EQ(text_under(second_), c.second);
    EXPECT_EQ(window_->selectionNode(), first_);
    EXPECT_EQ(window_->selectionStart(), c.caret);
    EXPECT_EQ(window_->busyNesting(), 0);
    EXPECT_EQ(window_->updateDepth(), 0);
  }
}

// A direct command acts on the window's own selection: set-selection
// moves the person's caret, which no borrowing puts back.
TEST_F(SelectionCommands, SetSelectionActsOnTheWindowsSelection) {
  window_->setSelectionAt(first_, 2, 2);
  EXPECT_EQ(run("(display (sel 'do-command 'set-selection sel))"), "#t");
  EXPECT_EQ(window_->selectionNode(), second_);
  EXPECT_EQ(window_->selectionStart(), 0u);
}

// A command failing inside leaves the window's selection, busy count and
// update bracket as they were and answers the error value; a selection
// without a window answers #f at once.
TEST_F(SelectionCommands, FailureAndNoWindow) {
  window_->setSelectionAt(first_, 3, 3);
  keep("loose", ScriptSelection::withTwin(DocLocation())->getMe());
  EXPECT_EQ(run("(error-handler (lambda args (error-done) (cons 'error args)))"
                "(display (list (car (sel 'do-command 'edit-attributes 42)) (loose 'do-command 'insert-element \"B\")))"),
            "(error #f)");
  keep("loose", Pfalse);
  EXPECT_EQ(window_->selectionNode(), first_);
  EXPECT_EQ(window_->selectionStart(), 3u);
  EXPECT_EQ(window_->busyNesting(), 0);
  EXPECT_EQ(window_->updateDepth(), 0);
  EXPECT_EQ(second_->childCount(), 0u);
}

// Hiding the element that holds the person's caret leaves the caret where
// hiding put it, out of the hidden element; showing it again gives the
// person's selection back.
TEST_F(SelectionCommands, HideAndShowNode) {
  window_->setSelectionAt(second_, 1, 1);
  EXPECT_EQ(run("(sel 'select-container-contents) (display (eq? (sel 'hide-node) sel))"), "#t");
  EXPECT_FALSE(second_->isVisible());
  // Hiding selects the hidden element in its parent.
  EXPECT_EQ(window_->selectionNode(), second_->parent());
  EXPECT_EQ(window_->selectionStart(), second_->index());
  window_->setSelectionAt(first_, 1, 1);
  EXPECT_EQ(run("(display (eq? (sel 'show-node) sel))"), "#t");
  EXPECT_TRUE(second_->isVisible());
  EXPECT_EQ(window_->selectionNode(), first_);
  EXPECT_EQ(window_->selectionStart(), 1u);
}

// The checks, the export, the readability counts and the table questions
// as a script meets them, compared with the expected text: no rules
// question prompts, and a node the rules refuse makes the page invalid.
TEST_F(SelectionCommands, ChecksRun) {
  DocView* page = open_page(write_page(
      "checks.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>The cat sat.  The dog ran.</P>"
                    "<TABLE><TR><TD>a</TD><TD>b</TD><TD>c</TD></TR></TABLE>"
                    "<TABLE><TR><TD>alone</TD></TR></TABLE></BODY></HTML>\n"));
  ASSERT_NE(page, nullptr);
  DocNode* paragraph = element_named(page, "P");
  DocNode* cell = element_named(page, "TD");
  DocNode* lone = nullptr;
  for (DocNode* n = cell; n; n = n->nextInTreeWithin(page->documentRoot()))
    if (std::string(selection_node_name(n)) == "TD") lone = n;
  ASSERT_TRUE(paragraph && cell && lone);
  keep("para", ScriptSelection::withTwin(DocLocation(paragraph, 0, paragraph->length()))->getMe());
  keep("cell", ScriptSelection::withTwin(DocLocation(cell, 0, 0))->getMe());
  keep("lone", ScriptSelection::withTwin(DocLocation(lone, 0, 0))->getMe());
  keep("loose", ScriptSelection::withTwin(DocLocation())->getMe());
  refuse_questions();
  ASSERT_NE(psi_load((kFixtures + "show.scm").c_str(), false), BAD);
  EXPECT_EQ(output_of_script(kFixtures + "selection_checks.scm"), read_file(kFixtures + "selection_checks.expected"));
  EXPECT_TRUE(win::test::requests().empty());
  EXPECT_EQ(page->document()->rulesChecker().quietCounter(), 0);

  // A TITLE in the paragraph: a caret anywhere finds the page invalid.
  int title = page->document()->elementRules()->elementIndexByName("TITLE");
  ASSERT_GE(title, 0);
  DocLocation end(paragraph, paragraph->length(), paragraph->length());
  page->insertNodeAt(end, new ElementNode(title));
  keep("cell", ScriptSelection::withTwin(DocLocation(cell, 0, 0))->getMe());
  fs::path check = write_page("invalid.scm", "(display (cell 'valid-sgml?))");
  EXPECT_EQ(output_of_script(check.string()), "#f");
  for (const char* name : {"para", "cell", "lone", "loose"}) keep(name, Pfalse);
}

// close-file runs on the application and closes the selection's window,
// not the active one.
TEST_F(SelectionCommands, CloseFileClosesTheSelectionsWindow) {
  keep("sel", ScriptSelection::withTwin(DocLocation(second_, 0, 0))->getMe());
  DocView* other = open_page(write_page("other.htm", "<HTML><HEAD><TITLE>O</TITLE></HEAD><BODY><P>o</P></BODY></HTML>\n"));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(active_window(), other);
  fs::path script = write_page("close.scm", "(display (sel 'do-command 'close-file))");
  EXPECT_EQ(output_of_script(script.string()), "#t");
  EXPECT_EQ(window_titles().size(), 1u);
  EXPECT_EQ(active_window(), other);
  EXPECT_TRUE(kept_deleted("sel"));
}

}  // namespace
