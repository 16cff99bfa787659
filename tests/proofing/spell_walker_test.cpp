// The spell walker over small pages in a window without a screen, with
// the installed American lexicon: the walk's edge cases as one table, the
// page's text unchanged by every walk, an engine failure in the middle of
// a walk, and a search between two checks.
#include "proofing/spell_walker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/headless/tool_setup.h"
#include "app/settings/app_settings.h"
#include "document/model/document.h"
#include "document/search/search_node_path.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/find_walker.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "proofing/engine/proxtop.h"
#include "proofing/install_proofing.h"
#include "proofing/spelling_setup.h"
#include "proofing/stop_lists.h"
#include "qv_test_paths.h"
#include "views/html/html_view.h"

namespace {

std::string page_of(const std::string& body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
         "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>" +
         body + "</BODY></HTML>\n";
}

class SpellWalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_failure_state();
    setenv("NVDIR", (std::string(QV_BINARY_DIR) + "/bin").c_str(), 1);
    reset_configuration();
    ASSERT_TRUE(configure_product_tool("test_proofing", nullptr));
    install_proofing();
    read_spelling_settings();
    setUpSpelling();
    if (!isSpellingAvailable()) GTEST_SKIP() << "the American lexicon is not installed";
  }
  void TearDown() override {
    view_.reset();
    shutDownSpelling();
    reset_failure_state();
    reset_app_settings();
  }
  // The page in a window of its own; its spell walker.
  SpellWalker& open(const std::string& body) {
    std::unique_ptr<Document> page = import_page_bytes(page_of(body));
    EXPECT_TRUE(page && page->rules());
    view_ = std::make_unique<HtmlView>();
    view_->setDocument(page.release());
    auto* walker = dynamic_cast<SpellWalker*>(view_->spellWalker());
    EXPECT_NE(walker, nullptr);
    return *walker;
  }
  // The n-th text node of the body (1 first), as the walker's node path.
  DocNode* text(const char* path) {
    for (DocNode* node = view_->document()->root(); node; node = node->nextInTree())
      if (search_node_path(node, *view_->document()) == path) return node;
    return nullptr;
  }
  std::string word(const SpellWalker& w) {
    const auto* node = static_cast<const TextNode*>(w.node());
    return std::string(node->text().data() + w.start(), w.end() - w.start());
  }
  // Every text of the tree, in order, bytes as they are.
  std::string allText() {
    std::string out;
    for (DocNode* node = view_->document()->root(); node; node = node->nextInTree())
      if (auto* t = dynamic_cast<TextNode*>(node)) out.append(t->text().data(), t->text().length()).append("|");
    return out;
  }
  int watchers() {
    int n = 0;
    for (DocLocation* w = view_->document()->root()->firstWatcher(); w; w = w->nextWatcher()) ++n;
    return n;
  }

  std::unique_ptr<HtmlView> view_;
};

TEST_F(SpellWalkerTest, EdgeCasesOfTheWalk) {
  struct Case {
    const char* name;
    const char* body;
    const char* from;  // node path of the caret
    uint32_t at;       // caret offset
    const char* found;  // the word found, "" for none
  };
  const Case cases[] = {
      {"the only misspelling before the caret is found by the wrapped walk", "<P>A teh cat sat on the mat.</P>",
       "HTML/BODY/P", 20, "teh"},
      {"a word written twice is not reported for the repetition", "<P>The the cat sat on a mta.</P>", "HTML/BODY/P",
       0, "mta"},
      {"two hyphens before a word start the check at the word", "<P>--recieve it</P>", "HTML/BODY/P", 0, "recieve"},
      {"a run starting inside a word skips the rest of it", "<P>recieve it wrod</P>", "HTML/BODY/P", 2, "wrod"},
      {"a word inside an element", "<P>A <B>wrod</B> here.</P>", "HTML/BODY/P", 0, "wrod"},
      {"a page without misspellings", "<P>The cat sat on the mat.</P>", "HTML/BODY/P", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpellWalker& walker = open(c.body);
    DocNode* node = text(c.from);
    ASSERT_NE(node, nullptr);
    walker.set(c.at, c.at, node);
    const std::string before = allText();
    const int listed = watchers();
    const bool found = walker.findNext();
    EXPECT_EQ(found, *c.found != '\0');
    if (found) {
      EXPECT_EQ(word(walker), c.found);
    }
    EXPECT_EQ(allText(), before);
    EXPECT_EQ(watchers(), listed) << "the start marker goes";
  }
}

TEST_F(SpellWalkerTest, ARestrictionInsideAParagraphKeepsTheSearchInIt) {
  SpellWalker& walker = open("<P>A teh cat and a wrod.</P>");
  DocNode* p = text("HTML/BODY/P");
  view_->setSelectionAt(p, 0, 9);  // "A teh cat"
  walker.copyPosition(view_->selection());
  walker.setRestrictionToSelection(true);
  walker.setRestricted(true);
  walker.collapse(false);
  ASSERT_TRUE(walker.findNext());
  EXPECT_EQ(word(walker), "teh");
  // "wrod" lies after the restriction: not found, and the walker stays.
  EXPECT_FALSE(walker.findNext());
  EXPECT_EQ(word(walker), "teh");
  walker.set(19, 23, p);
  EXPECT_TRUE(walker.isOutsideRestriction());
  EXPECT_FALSE(walker.findNext());

  // A search in between replaces the window's find walker, never the
  // spell walker or its restriction.
  auto* find = new FindWalker(view_->document()->root(), true);
  (void)view_->setFindWalker(find);
  EXPECT_EQ(view_->spellWalker(), &walker);
  ASSERT_NE(walker.restriction(), nullptr);
  EXPECT_EQ(walker.restriction()->start(), 0u);
  EXPECT_EQ(walker.restriction()->end(), 9u);
  walker.set(0, 0, p);
  EXPECT_TRUE(walker.findNext());
  EXPECT_EQ(word(walker), "teh");
}

TEST_F(SpellWalkerTest, StopWordReplacementsComeGroupByGroupWithoutTheWordItself) {
  SpellWalker& walker = open("<P>It was a big house.</P>");
  // The lists as the set-up reads them: the words reach the engine too.
  const std::string list = (std::filesystem::temp_directory_path() / "spell_walker_stop.lst").string();
  std::ofstream(list) << "big\nlarge\nhuge\n\nbig\ngrand\n";
  app_settings().stop_list = list;
  loadStopLists();
  std::filesystem::remove(list);
  walker.setStopWordMode(true);
  ASSERT_TRUE(walker.findNext());
  EXPECT_EQ(word(walker), "big");
  ASSERT_TRUE(walker.isStopWord("big"));
  std::string all;
  for (std::string next; walker.nextStopReplacement(next);) all += next + ",";
  EXPECT_EQ(all, "huge,large,grand,");
  walker.setStopWordMode(false);
}

// An engine failure during a walk (the lexicon's detection closed under
// it) goes to the caller's frame: the text stays as it was, an accented
// run end included, and the start marker is gone.
TEST_F(SpellWalkerTest, AFailureMidWalkLeavesTheTextAndNoMarker) {
  SpellWalker& walker = open("<P>The cat sat.</P><P>More words h\xe9r\xe9 and teh end.</P>");
  walker.set(4, 4, text("HTML/BODY/P"));
  const std::string before = allText();
  const int listed = watchers();
  proxtop_close_lexicon();
  bool raised = false;
  catch_frame([&] { walker.findNext(); },
              [&] {
                raised = true;
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(raised);
  EXPECT_EQ(allText(), before);
  EXPECT_EQ(watchers(), listed);
  openSpellLexicon();
  ASSERT_TRUE(isSpellingAvailable());
  EXPECT_TRUE(walker.findNext());
  EXPECT_EQ(word(walker), "h\xe9r\xe9");
}

}  // namespace
