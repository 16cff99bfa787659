// Tree walkers in the program with its desktop shell: the callback
// transcripts of script walkers, and a walk whose callback deletes the
// node it would visit next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/node_kinds.h"
#include "document/tree/text_node.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "scripting/script_selection.h"
#include "scripting/script_startup.h"
#include "scripting/script_tree_walker.h"
#include "selection_test_support.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;
using namespace selection_test;

constexpr char kPage[] =
    "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>ab<B>cd</B>ef<I>gh</I>ij</P><UL><LI>kl</LI></UL>"
    "<P>mn</P></BODY></HTML>\n";

class TreeWalkers : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
    window_ = open_page(write_page("walkers.htm", kPage));
    ASSERT_NE(window_, nullptr);
    paragraph_ = element_named(window_, "P");
    ASSERT_NE(paragraph_, nullptr);
  }
  void TearDown() override { close_all_windows(); }

  DocView* window_ = nullptr;
  DocNode* paragraph_ = nullptr;
};

bool has_typing_child(const DocNode* node) {
  for (uint32_t i = 0; i < node->childCount(); ++i)
    if (node->childAt(i)->nodeKind() == NodeKind::Typing) return true;
  return false;
}

TEST_F(TreeWalkers, CallbackTranscripts) {
  // The last paragraph is being typed into when the walks run.
  DocNode* last = paragraph_->parent()->lastChild();
  ASSERT_EQ(std::string(selection_node_name(last)), "P");
  window_->setSelectionAt(last, 1, 1);
  type_text("xy");
  ASSERT_TRUE(has_typing_child(last));
  keep("mid", ScriptSelection::withTwin(DocLocation(paragraph_, 1, 1))->getMe());
  keep("pair", ScriptSelection::withTwin(DocLocation(paragraph_, 1, 7))->getMe());
  keep("typed", ScriptSelection::withTwin(DocLocation(last, 0, last->length()))->getMe());
  ASSERT_NE(psi_load((kFixtures + "show.scm").c_str(), false), BAD);
  EXPECT_EQ(output_of_script(kFixtures + "tree_walker.scm"), read_file(kFixtures + "tree_walker.expected"));
  for (const char* name : {"mid", "pair", "typed"}) keep(name, Pfalse);
}

// Notes the text of every run; the deleting one removes the child that
// ends the first run from inside that run's callback.
class NotingWalker : public ScriptTreeWalker {
 public:
  NotingWalker(const DocLocation& from, bool deleting) : ScriptTreeWalker(from), deleting_(deleting) {}
  int textCallback() override {
    const auto* text = static_cast<const TextNode*>(node());
    runs.emplace_back(text->text().data() + start(), end() - start());
    if (deleting_ && runs.size() == 1) {
      DocLocation next(node(), end(), end() + 1);
      next.deleteRange();
    }
    return ScriptTreeWalker::textCallback();
  }
  std::vector<std::string> runs;

 private:
  bool deleting_;
};

std::vector<std::string> runs_of_walk(DocNode* paragraph, bool deleting) {
  auto* walker = new NotingWalker(DocLocation(paragraph, 0, 0), deleting);
  keep("walker", walker->makeMeSelf());
  walker->walk(false, false);
  std::vector<std::string> runs = walker->runs;
  keep("walker", Pfalse);
  collect_garbage();
  return runs;
}

std::string joined(const std::vector<std::string>& runs) {
  std::string text;
  for (const std::string& run : runs) text += run;
  return text;
}

// The walk goes on past the deleted child to the end, as over a page
// that never had it, the run before the child's gap apart from the one
// after it (and the sanitized build finds nothing freed in use).
TEST_F(TreeWalkers, TextCallbackDeletingTheNextSiblingWalksToTheEnd) {
  std::vector<std::string> deleting = runs_of_walk(paragraph_, true);
  std::string without = kPage;
  without.replace(without.find("<B>cd</B>"), 9, "");
  DocView* other = open_page(write_page("walkers_without.htm", without));
  ASSERT_NE(other, nullptr);
  std::vector<std::string> plain = runs_of_walk(element_named(other, "P"), false);
  ASSERT_GT(plain.size(), 6u);
  ASSERT_EQ(deleting.size(), plain.size() + 1);
  EXPECT_EQ(deleting[0], "ab");
  EXPECT_EQ(deleting[1], "ef");
  EXPECT_EQ(joined(deleting), joined(plain));
}

// A callback may close the walker's document, whose root deletes the
// walker: the walk stops there and answers #f.
TEST_F(TreeWalkers, CallbackClosingTheDocumentEndsTheWalk) {
  refuse_questions();
  keep("mid", ScriptSelection::withTwin(DocLocation(paragraph_, 1, 1))->getMe());
  fs::path script = write_page("closing.scm",
                               "(define texts 0)"
                               "(define closer (*psioop:make-scheme-instance*))"
                               "(closer 'constructor (let ((class #f) (self #f)) (lambda (sel)"
                               "  (class 'inherit tree-walker self sel)"
                               "  (class 'method 'text self (lambda (s)"
                               "    (set! texts (+ texts 1)) (do-command 'close-file) 'continue))"
                               "  (*psioop:complete-scheme-instance* self))))"
                               "(define walker (closer 'new mid))"
                               "(define answer (walker 'walk))");
  ASSERT_NE(psi_load(script.c_str(), false), BAD);
  EXPECT_EQ(cell_to_std_string(symbol_value(intern("answer")), PrintMode::Write), "#f");
  EXPECT_EQ(cell_to_std_string(symbol_value(intern("texts")), PrintMode::Write), "1");
  EXPECT_TRUE(kept_deleted("walker"));
  EXPECT_TRUE(kept_deleted("mid"));
  keep("walker", Pfalse);
  keep("mid", Pfalse);
}

}  // namespace
