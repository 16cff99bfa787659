// The edit-command bases on pages imported with the HTML rules: surround
// and insert, marked sections, pastes, text replacement, the rules prompt
// and graphical-table node exchanges.
#include <gtest/gtest.h>

#include "commands/window/edit_info_command.h"
#include "commands/core/editing_services.h"
#include "commands/elements/insert_or_surround_command.h"
#include "commands/entities/marked_section_status.h"
#include "commands/clipboard/paste_command.h"
#include "commands/edit/replace_text_command.h"
#include "commands/elements/surround_with_marked_section_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "tests/commands/editing_fixture.h"
#include "tests/document/command/script_request.h"

namespace {

using edittest::EditingTest;

// Loads a small HTML page into a view, sends the view edit requests as script forms or by command
// number, and compares the body markup, the tree's bytes, the selection, the log and the recorded
// macro strings with what is expected. The fixture gives the view a factory that turns a request's
// number into a command object, and that command works on the current selection, so a test calls
// find before it sends an edit. The history lasts from one request to the next, so undo and redo
// act on what the same test sent earlier.
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two three</P><P>four</P></BODY></HTML>";

// The bases' commands, made by number as the dispatchers of later layers do.
EditCommand* make_base_command(RulesCheckedView* view, CommandRequest& request) {
  // Commands that share a class are told apart by the number handed to the constructor. A number
  // outside these groups gives null, so no command object is made for it here.
  switch (request.commandNumber()) {
    case cmd::kSurround:
    case cmd::kInsertElement:
      return new InsertOrSurroundCommand(request.commandNumber(), view);
    case cmd::kInsertMarkedSection:
      return new SurroundWithMarkedSectionCommand(request.commandNumber(), view);
    case cmd::kPasteString:
    case cmd::kPasteStringKeepSelection:
    case cmd::kCopyFrom:
    case cmd::kPaste:
      return new PasteCommand(request.commandNumber(), view);
    case cmd::kText:
    case cmd::kReplace:
      return new ReplaceTextCommand(request.commandNumber(), view);
    default:
      return nullptr;
  }
}

class BasesTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(load(kPage)) << builder_test::all_alerts();
    // The lambda reads view at each call instead of keeping the pointer found during set-up, so a
    // command is built for whichever view the fixture holds at that moment.
    view->factory = [this](CommandRequest& r) { return make_base_command(view.get(), r); };
    // The list is static, so strings recorded by an earlier test would still be in it without
    // this.
    recorded.clear();
    command_shell_hooks().macroRecordingActive = [] { return true; };
    // The macro string is built and stored at once, so the list holds no pointer to a command that
    // may be deleted later.
    command_shell_hooks().recordCommand = [](EditCommand* c) { recorded.push_back(c->makeMacroString()); };
    command_shell_hooks().recordUndoRedo = [](int16_t n) { recorded.push_back(n == cmd::kUndo ? "(undo 1)" : "(redo 1)"); };
  }
  static std::vector<std::string> recorded;
};

std::vector<std::string> BasesTest::recorded;

TEST_F(BasesTest, SurroundWrapsUndoUnwrapsRedoWrapsAgain) {
  std::string before = treeBytes();
  ASSERT_TRUE(find("two"));
  ASSERT_TRUE(script("(surround \"B\")"));
  EXPECT_EQ(markup(), "<P>one <B>two</B> three</P><P>four</P>");
  EXPECT_EQ(treeFault(), "");
  EXPECT_EQ(view->changeCount(), 1);
  std::string after = treeBytes();
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(treeBytes(), before);
  // Undo takes the count back from 1 to 0 instead of counting as a further change, and redo brings
  // it to 1 again.
  EXPECT_EQ(view->changeCount(), 0);
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_EQ(treeBytes(), after);
  EXPECT_EQ(view->changeCount(), 1);
  EXPECT_EQ(recorded, (std::vector<std::string>{"(surround \"B\")", "(undo 1)", "(redo 1)"}));
}

TEST_F(BasesTest, InsertAtACaretAndUnknownNames) {
  // With true, find leaves a caret before the word instead of selecting it, which is why the empty
  // EM lands in front of "four".
  ASSERT_TRUE(find("four", true));
  ASSERT_TRUE(script("(insert-element \"EM\")"));
  EXPECT_EQ(markup(), "<P>one two three</P><P><EM></EM>four</P>");
  std::string now = markup();
  EXPECT_FALSE(script("(insert-element \"NOSUCH\")"));
  EXPECT_FALSE(script("(insert-element)"));
  EXPECT_FALSE(script("(insert-element \"B\" 1)"));
  // The three entries follow the order of the calls: an unknown element name, a missing argument,
  // one argument too many.
  EXPECT_EQ(view->log, (std::vector<std::string>{"failure 0", "failure 5 LESSARGS", "failure 5 MOREARGS"}));
  EXPECT_EQ(markup(), now);
  // Only the EM insertion made a history step; the three failed requests left none.
  EXPECT_EQ(view->history().count(), 1);
  // A string argument names the element as well as a script does.
  CommandRequest r(cmd::kSurround);
  r.setStringArg("I");
  ASSERT_TRUE(find("one"));
  EXPECT_TRUE(request(r));
  EXPECT_EQ(markup(), "<P><I>one</I> two three</P><P><EM></EM>four</P>");
}

TEST_F(BasesTest, AttributesAreAskedForUnlessAScriptRequestIsInProgress) {
  ASSERT_TRUE(find("four", true));
  CommandRequest img(cmd::kInsertElement);
  img.setStringArg("IMG");  // SRC is required
  ASSERT_TRUE(request(img));
  EXPECT_EQ(dialogs, std::vector<int>{10});
  dialogs.clear();
  // Raises the script depth for the rest of the test. The destructor lowers it again even when a
  // failing ASSERT returns early, so the depth does not leak into other tests.
  struct ScriptDepth {
    ScriptDepth() { raise_script_request_depth(); }
    ~ScriptDepth() { lower_script_request_depth(); }
  } scripted;
  ASSERT_TRUE(find("four", true));  // the new image is selected: a caret again
  ASSERT_TRUE(request(img));
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(BasesTest, ARulesPromptTurningCheckingOffIsFollowedByUndoAndRedo) {
  ASSERT_TRUE(find("two"));
  questionAnswer = 1;  // Cancel: refused, nothing changes
  EXPECT_FALSE(script("(surround \"LI\")"));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(view->history().count(), 0);
  questionAnswer = 0;  // turn rules off, then surround
  ASSERT_TRUE(script("(surround \"LI\")"));
  EXPECT_EQ(doc->checkingMode(), 0);
  EXPECT_EQ(view->log.back(), "rules off");
  // One undo restores the checking mode and one redo switches it off again, so the mode change
  // belongs to the same history step as the surround.
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(doc->checkingMode(), 1);
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_EQ(doc->checkingMode(), 0);
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(doc->checkingMode(), 1);
  EXPECT_EQ(markup(), "<P>one two three</P><P>four</P>");
}

TEST_F(BasesTest, PasteStringInsertsParsedMarkup) {
  ASSERT_TRUE(find("two"));
  std::string before = treeBytes();
  ASSERT_TRUE(script("(paste-string \"<B>x</B> \\\"q\\\\\")"));
  EXPECT_EQ(markup(), "<P>one <B>x</B> \"q\\ three</P><P>four</P>");
  EXPECT_EQ(treeFault(), "");
  EXPECT_EQ(view->selection().start(), view->selection().end());  // collapsed after the paste
  EXPECT_EQ(recorded.back(), "(paste-string \"<B>x</B> \\\"q\\\\\")");
  std::string after = treeBytes();
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(treeBytes(), before);
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_EQ(treeBytes(), after);
  // A text the rules refuse here is cancelled.
  ASSERT_TRUE(find("four"));
  EXPECT_FALSE(script("(paste-string \"<LI>x</LI>\")"));
  EXPECT_EQ(markup(), "<P>one <B>x</B> \"q\\ three</P><P>four</P>");
}

TEST_F(BasesTest, CopyFromTakesAnotherSelectionsRange) {
  ASSERT_TRUE(find("three"));
  // A copy of the range, taken before the next find moves the view's own selection.
  DocLocation from(view->selection());
  ASSERT_TRUE(find("four", true));
  CommandRequest r(cmd::kCopyFrom, &from);
  ASSERT_TRUE(request(r));
  EXPECT_EQ(markup(), "<P>one two three</P><P>threefour</P>");
  DocLocation caret(from.node(), from.start(), from.start());
  CommandRequest empty(cmd::kCopyFrom, &caret);
  EXPECT_FALSE(request(empty));
  EXPECT_FALSE(script("(copy-from)"));
  EXPECT_EQ(view->log.back(), "failure 5 LESSARGS");
}

TEST_F(BasesTest, ReplaceTextTakesBackspacesOnlyWhenWhollyBackspaces) {
  ASSERT_TRUE(find("two"));
  CommandRequest r(cmd::kText);
  // Two backspaces and nothing else go to the view as typing, so typed becomes 2 and the markup
  // stays. In the mixed string below, the backspace is inserted as an ordinary character over
  // "two" and typed does not move.
  r.setStringArg("\b\b");
  ASSERT_TRUE(request(r));
  EXPECT_EQ(view->typed, 2);
  EXPECT_EQ(markup(), "<P>one two three</P><P>four</P>");
  ASSERT_TRUE(find("two"));
  r.setStringArg("\bx");
  ASSERT_TRUE(request(r));
  EXPECT_EQ(view->typed, 2);
  EXPECT_EQ(markup(), "<P>one \bx three</P><P>four</P>");
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(markup(), "<P>one two three</P><P>four</P>");
}

TEST_F(BasesTest, ReplaceTakesTheFindDialogsText) {
  ASSERT_TRUE(find("two"));
  EXPECT_FALSE(send(cmd::kReplace));  // no find dialog: refused
  // Answers for the find dialog only; any other source gets null.
  editing_services().replacementText = [](ReplacementSource s) -> const char* {
    return s == ReplacementSource::Find ? "2" : nullptr;
  };
  editing_services().hasFindWalker = [] { return true; };
  editing_services().findWalkerBackward = [] { return true; };
  ASSERT_TRUE(send(cmd::kReplace));
  EXPECT_EQ(markup(), "<P>one 2 three</P><P>four</P>");
  EXPECT_EQ(view->selection().end(), view->selection().start());
  EXPECT_EQ(view->selection().start(), 4u);  // backwards: at the start
  // The services are shared beyond this test, so the defaults are put back.
  editing_services() = EditingServices();
}

TEST_F(BasesTest, MarkedSectionSurround) {
  ASSERT_TRUE(find("two"));
  // The recorded 17 is 16 for ignore plus 1 for temp; the order of the keywords does not matter.
  ASSERT_TRUE(script("(insert-marked-section (temp ignore))"));
  EXPECT_EQ(markup(), "<P>one <![IGNORE TEMP[two]]> three</P><P>four</P>");
  EXPECT_EQ(recorded.back(), "(insert-marked-section 17)");
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(markup(), "<P>one two three</P><P>four</P>");
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_EQ(treeFault(), "");
  ASSERT_TRUE(find("four"));
  ASSERT_TRUE(script("(insert-marked-section 4 1 \"undeclared\")"));
  EXPECT_EQ(recorded.back(), "(insert-marked-section 4)");  // only declared entities are kept
}

TEST_F(BasesTest, MarkedSectionKeywords) {
  // Temp adds 1 to a base status: include, also the default for an empty list, is 2, cdata 4,
  // rcdata 8 and ignore 16. So (rcdata temp) gives 8 + 1 = 9, and temp alone 2 + 1 = 3. Repeating
  // a keyword changes nothing, but cdata together with ignore is an error.
  struct Case {
    const char* form;
    int status;  // -1: INVARGS
  } cases[] = {
      {"(x temp)", 3},         {"(x (temp))", 3},        {"(x ())", 2},      {"(x (cdata))", 4},
      {"(x (rcdata temp))", 9}, {"(x (ignore ignore))", 16}, {"(x (include))", 2}, {"(x (cdata ignore))", -1},
      {"(x (bogus))", -1},    {"(x 3)", -1},
  };
  for (const Case& c : cases) {
    doctest::ScriptRequest r(c.form);
    // Clears what the previous case left, so that the symbol read below belongs to this form.
    reset_failure_state();
    int status = -1;
    catch_frame([&] { status = arg_marked_section_status(*r->argCursor()); },
                [&] {
                  // A failure with another symbol becomes -2, which no case expects, so it cannot
                  // pass for INVARGS.
                  status = doctest::error_report_symbol() == "INVARGS" ? -1 : -2;
                  set_pending_failure(nullptr);
                });
    EXPECT_EQ(status, c.status) << c.form;
  }
}

// A property command of the kind graphical tables make: the cell is
// exchanged with a copy carrying a changed attribute.
struct CellAlignCommand : EditInfoCommand {
  CellAlignCommand(RulesCheckedView* view, DocNode* cell, DocNode* copy)
      : EditInfoCommand(cmd::kSurround, view), cell(cell), copy(copy) {}
  // Done, `copy` is the old cell; undone, the unused copy: out of the tree
  // either way.
  ~CellAlignCommand() override { delete copy; }
  // The flags are copied at the time of the exchange, not when the copy is made, so the incoming
  // node takes those the cell has by then.
  void apply() override {
    copyNodeFlags(cell, copy);
    EditInfoCommand::apply();
  }
  // The node now in the tree: the new one after do and redo, the original after undo.
  DocNode* cell;
  DocNode* copy;
};

TEST_F(BasesTest, NodeExchangesUndoThemselves) {
  ASSERT_TRUE(load("<TABLE><TR><TD>a</TD><TD>b</TD></TR></TABLE>"));
  ASSERT_TRUE(find("b"));
  DocNode* cell = view->selection().node();
  auto* copy = static_cast<DocNode*>(cell->clone());
  // The two nodes are given different flags on purpose: finding 0x0400 on the copy later proves
  // that apply carried it over, not clone.
  copy->setFlags(0);
  cell->setFlags(static_cast<uint16_t>(cell->flags() | 0x0400));
  auto* command = new CellAlignCommand(view.get(), cell, copy);
  view->factory = [&](CommandRequest&) { return command; };
  // Taken after the flag is set, so the comparison after undo starts from the flagged cell.
  std::string before = treeBytes();
  ASSERT_TRUE(send(cmd::kSurround));
  // Keeps a later request from being handed the same command object a second time.
  view->factory = nullptr;
  EXPECT_EQ(command->cell, copy);
  EXPECT_TRUE(copy->flags() & 0x0400);
  EXPECT_EQ(view->selection().node(), copy);
  EXPECT_EQ(treeFault(), "");
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_EQ(command->cell, cell);
  EXPECT_EQ(treeBytes(), before);
  ASSERT_TRUE(send(cmd::kRedo));
  EXPECT_EQ(command->cell, copy);
}

}  // namespace
