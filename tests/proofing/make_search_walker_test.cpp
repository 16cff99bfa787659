// The walker a find command works with: the script forms and their
// errors, the list forms of find-and-replace and find-next, the Find
// dialog's walker, the settings form fed back, and set-find-options
// putting its arguments into the dialog.
#include "h/dialog_numbers.h"
#include "proofing/make_search_walker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/headless/tool_setup.h"
#include "commands/core/editing_services.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/search/search_node_path.h"
#include "document/search/search_walker.h"
#include "document/tree/doc_root_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "proofing/find_dialog_request.h"
#include "proofing/install_proofing.h"
#include "qv_test_paths.h"
#include "tests/document/command/script_request.h"

namespace {

// The paragraphs differ in the case of the searched word: "cat" is at offsets 4 to 7 of the first,
// "Cat" at 2 to 5 of the second. A search that ignores case can therefore be told from one that
// respects it.
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>The cat sat.</P><P>A Cat ran.</P></BODY></HTML>\n";

// Gives each test a view on kPage, the proofing hooks and a clean failure state, without any
// document window.
class MakeSearchWalkerTest : public ::testing::Test {
 protected:
  // The environment and configuration come first, because the import and the view depend on them.
  // If the rules are missing the test is skipped with `owned` still null; TearDown runs even then,
  // so it must not touch the view.
  void SetUp() override {
    reset_failure_state();
    setenv("NVDIR", (std::string(QV_BINARY_DIR) + "/bin").c_str(), 1);
    reset_configuration();
    ASSERT_TRUE(configure_product_tool("test_proofing", nullptr));
    std::unique_ptr<Document> page = import_page_bytes(kPage);
    if (!page || !page->rules()) GTEST_SKIP() << "the HTML rules were not built";
    // The view reads its undo limit from the configuration.
    owned = std::make_unique<RulesCheckedView>();
    // release() gives up the fixture's hold on the document, so from here it is reached through
    // the view.
    owned->setDocument(page.release());
    install_proofing();
  }
  void TearDown() override {
    // The dialog lives in the registry and not in the fixture. Left there, it would carry one
    // test's texts and options into the next.
    dialog_registry().destroyDialog(dlg::kElementList, true);
    reset_failure_state();
  }

  // Finds a paragraph by its path in tree order, where the first P has no index and the second is
  // "P[2]". Any n other than 1 means the second; the answer is null if no node matches.
  DocNode* paragraph(int n) {
    for (DocNode* node = view().document()->root(); node; node = node->nextInTree())
      if (search_node_path(node, *view().document()) == (n == 1 ? "HTML/BODY/P" : "HTML/BODY/P[2]")) return node;
    return nullptr;
  }

  // The settings form of the walker the request makes, or what stopped it:
  // "INVARGS" (a script error) or "cancel".
  std::string make(const std::string& form) {
    doctest::ScriptRequest request(form);
    std::unique_ptr<SearchWalker> walker;
    std::string stopped;
    // The second function runs only when the first one fails. It must read the current failure
    // before clearing the pending one, and the clearing lets the next form start without it.
    catch_frame([&] { walker = makeSearchWalker(*request, view()); },
                [&] {
                  stopped = current_failure() == &cancel_failure() ? "cancel" : doctest::error_report_symbol();
                  set_pending_failure(nullptr);
                });
    if (!stopped.empty()) return stopped;
    // "(none)" keeps a null walker, made without a failure, apart from both kinds of stop.
    return walker ? searchSettingsForm(*walker) : "(none)";
  }

  RulesCheckedView& view() { return *owned; }
  std::unique_ptr<RulesCheckedView> owned;
};

TEST_F(MakeSearchWalkerTest, ScriptFormsAndTheirErrors) {
  // The expected form lists every option in a fixed order, whatever order the script used, and
  // fills in defaults: case, words and backwards off, wrap on, find-in empty. In the list forms
  // the first string is the pattern, the second the find-in text, and `patternson` selects
  // *old-style-regexp* instead of *old-style-text*. A malformed request gives INVARGS; a
  // well-formed one that cannot be set up, such as the unclosed group "a(b", cancels.
  struct Case {
    const char* form;
    const char* expect;
  } cases[] = {
      {"(find text \"cat\")", "text \"cat\" ((case off) (words off) (wrap on) (backwards off) (find-in \"\"))"},
      {"(find regexp \"c.t\" ((case on) (wrap off) (backwards on) (words on)))",
       "regexp \"c.t\" ((case on) (words on) (wrap off) (backwards on) (find-in \"\"))"},
      {"(find sgml \"<P>.*</P>\" ((find-in \"<BODY>\")))",
       "sgml \"<P>.*</P>\" ((case off) (words off) (wrap on) (backwards off) (find-in \"<BODY>\"))"},
      {"(find *old-style-text* \"say \\\"hi\\\"\")",
       "*old-style-text* \"say \\\"hi\\\"\" ((case off) (words off) (wrap on) (backwards off) (find-in \"\"))"},
      {"(find *old-style-regexp* \"<P>cat\")",
       "*old-style-regexp* \"<P>cat\" ((case off) (words off) (wrap on) (backwards off) (find-in \"\"))"},
      {"(find-and-replace (\"cat\" \"<P>\" wordson caseon backward wrapoff patternson))",
       "*old-style-regexp* \"cat\" ((case on) (words on) (wrap off) (backwards on) (find-in \"<P>\"))"},
      {"(find-next (\"cat\" \"\"))",
       "*old-style-text* \"cat\" ((case off) (words off) (wrap on) (backwards off) (find-in \"\"))"},
      // Script argument errors.
      {"(find bogus \"cat\")", "INVARGS"},
      {"(find text other)", "INVARGS"},
      {"(find text \"cat\" ((colour on)))", "INVARGS"},
      {"(find text \"cat\" ((case maybe)))", "INVARGS"},
      {"(find text \"cat\" (case))", "INVARGS"},
      {"(find-next (\"cat\" \"\" bogus))", "INVARGS"},
      // Setup failures cancel.
      {"(find text \"cat\" ((find-in \"<NOSUCH>\")))", "cancel"},
      {"(find regexp \"a(b\")", "cancel"},
      {"(find text \"\")", "cancel"},
      // An empty selection as the template.
      {"(find text selection)", "cancel"},
      {"(find sgml selection)", "cancel"},
  };
  for (const Case& c : cases) EXPECT_EQ(make(c.form), c.expect) << c.form;
}

TEST_F(MakeSearchWalkerTest, TheSelectionAsTemplateAndTheWalkersPlace) {
  DocNode* first = paragraph(1);
  ASSERT_NE(first, nullptr);
  // Selects "cat" in "The cat sat.", so the template is "cat" and the walker must stand at offset
  // 4 before any search.
  view().selection().set(4, 7, first);
  for (bool caseOn : {true, false}) {
    doctest::ScriptRequest request(caseOn ? "(find text selection ((case on)))" : "(find text selection)");
    std::unique_ptr<SearchWalker> walker = makeSearchWalker(*request, view());
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->node(), first);
    EXPECT_EQ(walker->start(), 4u);
    // From the selection on: "Cat" with case off; in case only the
    // selected "cat" itself, after wrapping.
    ASSERT_TRUE(walker->findNext());
    // The match under the selection is not found first. With case off the next one is "Cat" at
    // offset 2 of the second paragraph; with case on nothing else matches, and the search comes
    // round to offset 4 again.
    EXPECT_EQ(walker->node(), caseOn ? first : paragraph(2));
    EXPECT_EQ(walker->start(), caseOn ? 4u : 2u);
  }
}

// The settings form has to be valid script input: put back inside "(find ...)", it must produce
// exactly the same form, including escaped quotes and backslashes.
TEST_F(MakeSearchWalkerTest, TheSettingsFormRebuildsTheSameWalker) {
  const char* forms[] = {
      "(find text \"cat\" ((case on) (words on) (wrap off) (backwards on)))",
      "(find regexp \"^c\\\\.t$\" ((find-in \"<P>\")))",
      "(find sgml \"<P>x</P>\" ((wrap off)))",
      "(find *old-style-text* \"a \\\"quoted\\\" text\" ((backwards on)))",
      "(find *old-style-regexp* \"<P>ca+t\")",
  };
  for (const char* form : forms) {
    const std::string settings = make(form);
    // The first parenthesis must open the option list: for text "cat" both sides are 11. "INVARGS"
    // and "cancel" contain no parenthesis, so npos is compared with npos + 1, which is 0, and the
    // test stops here. This works only while the patterns above have no parenthesis of their own.
    ASSERT_EQ(settings.find('('), settings.find(" ((") + 1) << form << ": " << settings;
    EXPECT_EQ(make("(find " + settings + ")"), settings) << form;
  }
}

TEST_F(MakeSearchWalkerTest, TheFindDialogsWalker) {
  FindReplaceDialog* dialog = find_replace_dialog();
  ASSERT_NE(dialog, nullptr);
  // Sets every option explicitly, since a new dialog takes its starting values from the program's
  // find options.
  dialog->setFindText("Cat");
  dialog->setFindInText("<P>");
  dialog->setMatchCase(true);
  dialog->setBackwards(true);
  dialog->setPatternMatching(true);
  dialog->setWrap(false);
  dialog->setWholeWords(false);
  EXPECT_EQ(make("(find-and-replace)"),
            "*old-style-regexp* \"Cat\" ((case on) (words off) (wrap off) (backwards on) (find-in \"<P>\"))");
  // find-selection: the selection's text, matched as it is.
  view().selection().set(4, 7, paragraph(1));
  // Only the text comes from the selection; direction, wrap and find-in still come from the
  // dialog. Pattern matching is on there, yet the kind is plain text, so characters special to a
  // pattern would match literally.
  EXPECT_EQ(make("(find-selection)"),
            "*old-style-text* \"cat\" ((case on) (words off) (wrap off) (backwards on) (find-in \"<P>\"))");
  dialog->setFindInText("<NOSUCH>");
  EXPECT_EQ(make("(find-and-replace)"), "cancel");
}

TEST_F(MakeSearchWalkerTest, SetFindOptionsPutsItsArgumentsIntoTheDialog) {
  FindReplaceDialog* dialog = find_replace_dialog();
  ASSERT_NE(dialog, nullptr);
  // Turned on first, so that `wrapoff` has something to change.
  dialog->setWrap(true);
  {
    // This list starts with three strings, find, replace and find-in, where the find-and-replace
    // list has two.
    doctest::ScriptRequest request("(set-find-options (\"cat\" \"dog\" \"<P>\" wordson caseon backward wrapoff patternson))");
    EXPECT_TRUE(catch_frame([&] { applySearchArgumentsToDialog(*dialog, *request->argCursor()); }));
  }
  EXPECT_EQ(dialog->findText(), "cat");
  EXPECT_EQ(dialog->replaceText(), "dog");
  EXPECT_EQ(dialog->findInText(), "<P>");
  EXPECT_TRUE(dialog->isWholeWords());
  EXPECT_TRUE(dialog->isMatchCase());
  EXPECT_TRUE(dialog->isBackwards());
  EXPECT_FALSE(dialog->isWrap());
  EXPECT_TRUE(dialog->isPatternMatching());
  // An unknown option word, a string in place of the list, and a list without its find-in string.
  // In the first the error comes after three good strings, so the arguments must all be read
  // before the dialog is changed: its find text has to stay "cat", not become "a".
  for (const char* bad : {"(set-find-options (\"a\" \"b\" \"\" sideways))", "(set-find-options \"a\")",
                          "(set-find-options (\"a\" \"b\"))"}) {
    doctest::ScriptRequest request(bad);
    std::string stopped;
    catch_frame([&] { applySearchArgumentsToDialog(*dialog, *request->argCursor()); },
                [&] {
                  stopped = doctest::error_report_symbol();
                  set_pending_failure(nullptr);
                });
    EXPECT_FALSE(stopped.empty()) << bad;
    EXPECT_EQ(dialog->findText(), "cat") << bad << " changed the dialog";
  }
}

TEST_F(MakeSearchWalkerTest, TheCommandsReachTheWindowsWalkerThroughTheEditingServices) {
  // install_proofing in SetUp fills these hooks. They are asserted first because the calls below
  // go straight through them.
  ASSERT_NE(editing_services().hasFindWalker, nullptr);
  ASSERT_NE(editing_services().findWalkerBackward, nullptr);
  ASSERT_NE(editing_services().walkerReplacement, nullptr);
  // No document window is active here, and the view is no window.
  EXPECT_FALSE(editing_services().hasFindWalker());
  EXPECT_FALSE(editing_services().findWalkerBackward());
  std::string out;
  // A view outside any window has no walker to take a replacement from, so the answer is false and
  // not a failure.
  EXPECT_FALSE(editing_services().walkerReplacement(&view(), "x", out));
}

}  // namespace
