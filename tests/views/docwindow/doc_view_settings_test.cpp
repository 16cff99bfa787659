// The window's view settings, the placing of the caret where text may be
// typed, and the plain-text window's names and stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "doc_view_test_support.h"
#include "document/tree/marked_section_node.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_lookup.h"
#include "views/docwindow/text_doc_view.h"

namespace {

using docviewtest::DocViewTest;

// Only entries equal to "select" count, the word the recording window logs in setSelection. The
// views' entries start with "main " or "second ", so their notices can never be mistaken for one.
int selections(const std::vector<std::string>& log) {
  return static_cast<int>(std::count(log.begin(), log.end(), std::string("select")));
}

TEST_F(DocViewTest, HidingTagsMovesTheCaretForwardToWhereTextMayBeTyped) {
  load("<UL><LI>one<LI>two</UL>");
  DocNode* list = element("UL");
  ASSERT_NE(list, nullptr);
  view->setSelectionAt(list, 0, 0);  // before the first item: no text here
  // Checks the premise first: if text could be typed here, hiding the tags would have no reason to
  // move the caret, and the test would prove nothing.
  ASSERT_FALSE(view->canTypeAt(view->selection(), 'a'));
  ASSERT_TRUE(view->showTags());
  view->toggleTags();
  EXPECT_FALSE(view->showTags());
  EXPECT_EQ(view->selection().node(), element("LI", 0));
  EXPECT_EQ(view->selection().start(), 0u);
}

TEST_F(DocViewTest, TheCaretMovesBackwardToTheNearestTypingPlace) {
  load("<UL><LI>one<LI>two</UL>");
  view->setShowTags(false);
  DocNode* list = element("UL");
  // The list has two children, so its positions run from 0 to 2, and 2 lies behind the second
  // item.
  DocLocation caret(list, 2, 2);  // after the last item
  ASSERT_FALSE(view->canTypeAt(caret, 'a'));
  // The flag true asks for the search to go backward. The location passed in is itself moved: from
  // position 2 of the list to the end of "two", offset 3 in the second item.
  EXPECT_TRUE(view->moveCaretToTextPosition(caret, true));
  EXPECT_EQ(caret.node(), element("LI", 1));
  EXPECT_EQ(caret.start(), 3u);
  EXPECT_TRUE(caret.isCaret());
}

// Before the document element only blanks may be typed: text there would
// be no content of the document.
TEST_F(DocViewTest, OnlyBlanksMayBeTypedOutsideTheDocumentElement) {
  load("<P>x</P>");
  DocLocation atRoot(doc->root(), 0, 0);
  EXPECT_FALSE(view->canTypeAt(atRoot, 'a'));
  EXPECT_TRUE(view->canTypeAt(atRoot, ' '));
  // The paragraph holds one character, so offset 1 is the place right after "x".
  EXPECT_TRUE(view->canTypeAt(DocLocation(element("P"), 1, 1), 'a'));
}

TEST_F(DocViewTest, ShowingTagsAgainLeavesTheCaretAlone) {
  load("<UL><LI>one<LI>two</UL>");
  view->setShowTags(false);
  DocNode* list = element("UL");
  // The same caret that the hiding test starts from, a place where no text may be typed. Here the
  // toggle turns tags on, and the caret has to stay in the list.
  view->setSelectionAt(list, 0, 0);
  view->toggleTags();
  EXPECT_TRUE(view->showTags());
  EXPECT_EQ(view->selection().node(), list);
}

TEST_F(DocViewTest, ShowingIgnoredSectionsReselectsOnlyWhenASectionChanged) {
  load("<P>x</P>");
  view->setShowIgnoredSections(false);
  // Empties the log so that the count below covers the toggle alone and not what loading or the
  // setter may have logged.
  takeLog();
  view->toggleIgnoredSections();  // nothing to show
  EXPECT_TRUE(view->showIgnoredSections());
  EXPECT_EQ(selections(takeLog()), 0);

  // An ignored section in the paragraph, hidden while sections are not shown.
  auto* section = new MarkedSectionNode();
  // The section is made by hand, with no parser to work out its status, so both the declared and
  // the effective one are set here.
  section->setDeclaredStatus(ms_status::kIgnore);
  section->setEffectiveStatus(ms_status::kIgnore);
  DocLocation at(element("P"), 1, 1);
  // The insertion goes straight to the document and not through the window, so the window has yet
  // to bring the new section in line with its setting.
  doc->insertNodeAt(at, section);
  view->setShowIgnoredSections(false);
  // The result true means that at least one section changed. The setter on the line before
  // therefore leaves the section as it was; hiding it is the work of this call.
  EXPECT_TRUE(view->alignIgnoredSections(false));
  EXPECT_FALSE(section->isVisible());
  takeLog();
  view->toggleIgnoredSections();
  EXPECT_TRUE(section->isVisible());
  // At least one selection is asked for, not an exact number: the rule is that a changed section
  // brings a new selection, however many steps that takes.
  EXPECT_GE(selections(takeLog()), 1);
  // In line already: nothing changes, nothing is selected again.
  EXPECT_FALSE(view->alignIgnoredSections(true));
  EXPECT_EQ(selections(takeLog()), 0);
}

TEST_F(DocViewTest, ExtendingOverChildrenStopsWhereTextMayNotFollow) {
  load("<P>a<B>b</B><I>c</I></P>");
  DocNode* p = element("P");
  DocLocation range(p, 1, 1);
  view->extendOverChildren(range);
  EXPECT_EQ(range.node(), p);
  EXPECT_EQ(range.end(), 3u);  // over both children: text may follow each
}

TEST_F(DocViewTest, TheHundredthScratchNameStartsAgainAtOne) {
  setrc("import_ext", ".txt");
  // The count is static and outlives a window or a test, so it is set here and does not depend on
  // which tests ran before.
  TextDocView::setNextUntitledNumber(1);
  std::string first = TextDocView::nextUntitledName();
  EXPECT_EQ(first, "Scratch1.txt");
  std::string last;
  // Asks for 98 more names, numbers 2 to 99, and keeps the last. The call after the loop then has
  // to start again at 1 without the count being set.
  for (int i = 2; i <= 99; ++i) last = TextDocView::nextUntitledName();
  EXPECT_EQ(last, "Scratch99.txt");
  EXPECT_EQ(std::string(TextDocView::nextUntitledName()), "Scratch1.txt");
  // The structured windows keep their own count.
  DocView::setNextUntitledNumber(5);
  // The text window's last name was number 1, so 2 follows. A count shared with DocView would give
  // 5 here.
  EXPECT_EQ(std::string(TextDocView::nextUntitledName()), "Scratch2.txt");
}

TEST_F(DocViewTest, ATextFileKeepsItsBytesLessTrailingNuls) {
  struct Case {
    // Built with an explicit length in the cases below, since a plain literal would end at its
    // first NUL and lose the bytes under test.
    std::string stored;
    std::string text;
  } cases[] = {
      {std::string("line one\rline two\r", 18), "line one\rline two\r"},
      {std::string("abc\0\0\0", 6), "abc"},
      // A NUL inside would stand for a child that is not there: a blank.
      {std::string("a\0b\0", 4), "a b"},
      {std::string("\xE9t\xE9", 3), "\xE9t\xE9"},
      {std::string(), std::string()},
  };
  for (const Case& c : cases) {
    MemoryStream in(16);
    // The empty case puts nothing, so the window also has to cope with a stream that holds no
    // bytes at all.
    if (!c.stored.empty()) in.putArray(c.stored.data(), static_cast<uint32_t>(c.stored.size()));
    in.rewind();
    TextDocView window;
    window.read(in);
    ASSERT_NE(window.document(), nullptr);
    const CountedString& text = window.document()->root()->text();
    EXPECT_EQ(std::string(text.data(), text.length()), c.text);
    EXPECT_FALSE(window.hasRules());
    EXPECT_FALSE(window.document()->rulesChecker().checking());
    EXPECT_TRUE(window.hasOwnFile());
    EXPECT_NE(window.displayOptions(), nullptr);

    MemoryStream out(16);
    window.write(out);
    // The written bytes match the text and not the stored form: "abc" with three NULs is read as
    // six bytes and written as three, and a NUL between letters comes back as a blank.
    EXPECT_EQ(std::string(out.data(), out.length()), c.text);
    EXPECT_EQ(window.streamSize(out), c.text.size());
  }
}

TEST_F(DocViewTest, ACopiedTextWindowOutlivesItsSource) {
  // Declared outside the block so that it outlives the source window and the input stream, which
  // are destroyed at the closing brace.
  std::unique_ptr<TextDocView> copy;
  {
    MemoryStream in(16);
    in.putArray("one two three", 13);
    in.rewind();
    TextDocView source;
    source.read(in);
    DocRootNode* root = source.document()->root();
    // Offsets 4 to 7 cover "two", which becomes the bookmark's range. The caret then moves to 8,
    // so a copy that mixed up bookmark and selection would show it.
    source.setSelectionAt(root, 4, 7);
    ASSERT_TRUE(source.addBookmark("two"));
    source.setSelectionAt(root, 8, 8);
    source.setChangeCount(2);
    source.setShowComments(false);
    // If clone returned another kind of window, the cast would give null and the check on the next
    // line would stop the test.
    copy.reset(dynamic_cast<TextDocView*>(source.clone()));
    ASSERT_NE(copy, nullptr);
    // Compared while the source still lives: the copy needs a document and display options of its
    // own, because those of the source are about to go.
    EXPECT_NE(copy->document(), source.document());
    EXPECT_NE(copy->displayOptions(), source.displayOptions());
  }
  // The source with its document and display options is gone.
  const CountedString& text = copy->document()->root()->text();
  EXPECT_EQ(std::string(text.data(), text.length()), "one two three");
  EXPECT_FALSE(copy->hasRules());
  EXPECT_FALSE(copy->document()->rulesChecker().checking());
  EXPECT_EQ(copy->changeCount(), 2);
  EXPECT_FALSE(copy->showComments());
  EXPECT_EQ(copy->selectionStart(), 8u);
  Bookmark* mark = copy->findBookmark("two");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->start(), 4u);
  EXPECT_EQ(mark->end(), 7u);
  DocLocation end(copy->document()->root(), 13, 13);
  // An edit at the very end, offset 13, shows that the copied document still works without its
  // source: 13 characters and the new one make 14.
  copy->document()->insertTextAt(end, "!");
  EXPECT_EQ(copy->document()->root()->text().length(), 14u);
}

}  // namespace
