// Script selections in the program with its desktop shell: live places
// that follow a person's edits, find their window, and leave scripts a
// deleted instance when their document goes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "document/tree/view_walker.h"
#include "h/command_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "sgml/entity_table.h"
#include "scripting/script_selection.h"
#include "scripting/script_startup.h"
#include "selection_test_support.h"
#include "shell_fixture.h"
#include "styles/affix_record.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/style_record.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;
using namespace selection_test;

class ScriptSelections : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
    window_ = open_page(write_page("selections.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P>"
                                                     "<P>second</P></BODY></HTML>\n"));
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(click_into(window_, "P"));
  }
  void TearDown() override { close_all_windows(); }

  DocView* window_ = nullptr;
};

// A selection on the second character of the first paragraph keeps
// naming that character while a person types in front of it, and goes
// with its twin or with the document.
TEST_F(ScriptSelections, FollowsEditsAndGoesWithItsDocument) {
  const DocLocation& caret = *window_->selectionWalker();
  ScriptSelection* selection = ScriptSelection::withTwin(caret);
  keep("kept", selection->getMe());
  DocNode* node = caret.node();
  selection->placeAt(node, caret.start() + 1, caret.start() + 2);
  EXPECT_EQ(selection->window(), window_);
  EXPECT_TRUE(window_->documentRoot()->hasWatcher(selection));
  EXPECT_EQ(node->characterAt(selection->start()), 'i');
  type_text("ab");
  EXPECT_EQ(selection->node(), node);
  EXPECT_EQ(node->characterAt(selection->start()), 'i');
  EXPECT_EQ(selection->end() - selection->start(), 1u);
  // One no script keeps goes when the collector frees its twin.
  ScriptSelection* dropped = ScriptSelection::withTwin(caret);
  collect_garbage();
  EXPECT_FALSE(window_->documentRoot()->hasWatcher(dropped));
  EXPECT_TRUE(window_->documentRoot()->hasWatcher(selection));
  close_all_windows();
  EXPECT_TRUE(kept_deleted("kept"));
}

// A window's tracking selection that travels with content cut out of the
// document detaches itself from the window; deleted while attached, it
// clears the window's field too.
TEST_F(ScriptSelections, TrackingSelectionDetachesWhenCutAway) {
  const DocLocation& caret = *window_->selectionWalker();
  DocNode* paragraph = caret.node();
  while (paragraph && paragraph->nodeKind() != NodeKind::Element) paragraph = paragraph->parent();
  ASSERT_NE(paragraph, nullptr);
  TrackingSelection* held = nullptr;
  held = new TrackingSelection(caret, *window_, held);
  TrackingSelection* tracking = held;
  keep("tracking", tracking->makeMeSelf());
  tracking->setMarkFlag(true);
  EXPECT_EQ(tracking->window(), window_);
  window_->setSelectionAt(paragraph->parent(), paragraph->index(), paragraph->index() + 1);
  choose_menu_item(cmd::kCut);
  EXPECT_EQ(held, nullptr);
  if (!kept_deleted("tracking")) {
    EXPECT_FALSE(tracking->attached());
    EXPECT_EQ(tracking->window(), nullptr);
  }

  held = new TrackingSelection(*window_->selectionWalker(), *window_, held);
  delete held;
  EXPECT_EQ(held, nullptr);
}

// The list items' style given a suffix too, for as long as a test runs.
class ItemSuffix {
 public:
  ItemSuffix(DocView* window, DocNode* item) : window_(window) {
    StyleRecord* style = FormatValue::of(item)->style(*window->displayOptions());
    affixes_ = style ? window->displayOptions()->affixesOf(*style) : nullptr;
    if (!affixes_) return;
    affixes_->setSuffix(".");
    window_->rebuildAllAffixes();
  }
  ItemSuffix(const ItemSuffix&) = delete;
  ItemSuffix& operator=(const ItemSuffix&) = delete;
  ~ItemSuffix() {
    if (affixes_) affixes_->setSuffix(nullptr);
  }
  bool made() const { return affixes_ != nullptr; }

 private:
  DocView* window_;
  AffixRecord* affixes_ = nullptr;
};

// The edge cases of setting, reading and comparing selections, as a
// script meets them, compared with the expected text.
TEST_F(ScriptSelections, ScriptRunOverAffixesAndTumblers) {
  std::string nested;
  for (int i = 0; i < 61; ++i) nested += "<B>";
  nested += "deep";
  for (int i = 0; i < 61; ++i) nested += "</B>";
  DocView* page = open_page(write_page("selection_run.htm",
                                       "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first<B>bold</B>tail</P>"
                                       "<P>abcdefghij</P><UL><LI>ab</LI></UL><DIV>" + nested +
                                           "</DIV></BODY></HTML>\n"));
  ASSERT_NE(page, nullptr);
  DocNode* item = element_named(page, "LI");
  ASSERT_NE(item, nullptr);
  ItemSuffix suffix(page, item);
  ASSERT_TRUE(suffix.made());
  ASSERT_TRUE(node_has_opening_affix(item));
  DocNode* paragraph = element_named(page, "P");
  ASSERT_NE(paragraph, nullptr);
  keep("sel", ScriptSelection::withTwin(DocLocation(paragraph, 0, 0))->getMe());
  keep("far", ScriptSelection::withTwin(*window_->selectionWalker())->getMe());
  DocNode* deep = element_named(page, "B", true);
  ASSERT_NE(deep, nullptr);
  keep("deep", ScriptSelection::withTwin(DocLocation(deep, 0, 0))->getMe());
  keep("loose", ScriptSelection::withTwin(DocLocation())->getMe());
  ASSERT_NE(psi_load((kFixtures + "show.scm").c_str(), false), BAD);
  EXPECT_EQ(output_of_script(kFixtures + "selection.scm"), read_file(kFixtures + "selection.expected"));
  for (const char* name : {"sel", "far", "deep", "loose"}) keep(name, Pfalse);
}

bool has_typing_child(const DocNode* node) {
  for (uint32_t i = 0; i < node->childCount(); ++i)
    if (node->childAt(i)->nodeKind() == NodeKind::Typing) return true;
  return false;
}

// Moving a selection ends the typing a person has in progress in its
// window, except collapsing it and going to the document's ends.
TEST_F(ScriptSelections, MovesEndTheTypingInProgress) {
  struct Case {
    const char* move;
    bool endsTyping;
  };
  const Case cases[] = {
      {"(sel 'select-at-left-end)", false},
      {"(sel 'select-at-document-end)", false},
      {"(sel 'select-next)", true},
      {"(sel 'walk-parent)", true},
      {"(sel 'find-next-element \"P\")", true},
  };
  DocNode* paragraph = window_->selectionWalker()->node();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    type_text("ab");
    ASSERT_TRUE(has_typing_child(paragraph));
    keep("sel", ScriptSelection::withTwin(DocLocation(paragraph, 0, 0))->getMe());
    fs::path script = write_page("typing.scm", c.move);
    ASSERT_NE(psi_load(script.c_str(), false), BAD);
    EXPECT_EQ(has_typing_child(paragraph), !c.endsTyping);
  }
  keep("sel", Pfalse);
}

// The navigation edge cases as a script meets them, compared with the
// expected text.
TEST_F(ScriptSelections, NavigationRun) {
  DocView* page = open_page(write_page(
      "navigation.htm",
      "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P ID=\"Top\">ab<B>cd</B>ef<I>gh</I></P><UL><LI>kl</LI><LI></LI></UL>"
      "<LABEL FOR=\"x\">L</LABEL><TABLE><TR><TD HEADERS=\"h1  Target\">c</TD></TR></TABLE><P ID=\"tail\">end</P>"
      "</BODY></HTML>\n"));
  ASSERT_NE(page, nullptr);
  DocNode* item = element_named(page, "LI");
  ASSERT_NE(item, nullptr);
  ItemSuffix suffix(page, item);
  ASSERT_TRUE(suffix.made());
  keep("sel", ScriptSelection::withTwin(DocLocation(element_named(page, "P"), 0, 0))->getMe());
  ASSERT_NE(psi_load((kFixtures + "show.scm").c_str(), false), BAD);
  EXPECT_EQ(output_of_script(kFixtures + "selection_navigation.scm"),
            read_file(kFixtures + "selection_navigation.expected"));
  keep("sel", Pfalse);
}

// The node queries' edge cases as a script meets them, compared with the
// expected text; the attribute set through the command comes off with one
// Undo, while the one set directly left no undo entry.
TEST_F(ScriptSelections, NodeQueriesRun) {
  DocView* page = open_page(write_page("nodes.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P>"
                                                   "<UL><LI>ab</LI></UL><FORM><P>in form</P></FORM></BODY></HTML>\n"));
  ASSERT_NE(page, nullptr);
  DocNode* paragraph = element_named(page, "P");
  ASSERT_NE(paragraph, nullptr);
  keep("sel", ScriptSelection::withTwin(DocLocation(paragraph, 0, 0))->getMe());
  keep("item", ScriptSelection::withTwin(DocLocation(element_named(page, "LI"), 0, 0))->getMe());
  keep("form", ScriptSelection::withTwin(DocLocation(element_named(page, "FORM"), 0, 0))->getMe());
  // The form's paragraph ends in a text node, two entity references and a
  // marked section of its own status TEMP and IGNORE.
  DocNode* inForm = element_named(page, "P", true);
  ASSERT_NE(inForm, nullptr);
  EntityTable& entities = page->document()->entities();
  auto* text = new TextNode("t");
  auto* section = new MarkedSectionNode();
  section->setDeclaredStatus(ms_status::kTemp | ms_status::kIgnore);
  for (DocNode* node : std::initializer_list<DocNode*>{text, new EntityRefNode(entities.declare("one")),
                                                        new EntityRefNode(entities.declare("two")), section}) {
    DocLocation end(inForm, inForm->length(), inForm->length());
    page->insertNodeAt(end, node);
  }
  keep("text", ScriptSelection::withTwin(DocLocation(text, 0, 0))->getMe());
  keep("refs", ScriptSelection::withTwin(DocLocation(inForm, 0, inForm->length()))->getMe());
  keep("section", ScriptSelection::withTwin(DocLocation(section, 0, 0))->getMe());
  ASSERT_NE(psi_load((kFixtures + "show.scm").c_str(), false), BAD);
  EXPECT_EQ(output_of_script(kFixtures + "selection_nodes.scm"), read_file(kFixtures + "selection_nodes.expected"));
  choose_menu_item(cmd::kUndo);
  fs::path check = write_page("undone.scm", "(display (list (sel 'attribute-set? \"ALIGN\") sel))");
  EXPECT_EQ(output_of_script(check.string()), "(#f #<instance selection [P 0 0]>)");
  for (const char* name : {"sel", "item", "form", "text", "refs", "section"}) keep(name, Pfalse);
}

}  // namespace
