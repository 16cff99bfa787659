// The frame side of the document window: the start-tag text served to
// other programs, the editor's own elements for the writer, white space
// around the caret, the window-state record read back into a window, the
// find walker's ownership, copying a window, names on the panes, the
// context menu, and the preview copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "doc_view_test_support.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/popup_menu.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "platform/qt/menus.h"
#include "document/tree/find_walker.h"
#include "views/window/view_shell_hooks.h"

namespace {

using docviewtest::DocViewTest;
namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
  // Binary mode keeps CR, LF and NUL bytes as they are on disk, which the size, golden-byte and
  // line-end checks depend on. A file that cannot be opened gives an empty string rather than a
  // failure.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text child of a node.
DocNode* text_of(DocNode* node) {
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (c->nodeKind() == NodeKind::Text) return c;
  // Only direct children are searched, and the first match wins: for "a <B>b</B>c" the result is
  // "a ", not "c". A node that holds its text itself is its own answer, and a node with neither
  // gives null.
  return node->hasText() ? node : nullptr;
}

TEST_F(DocViewTest, StartTagTextOfTheSelectionsAncestors) {
  load("<UL><LI><P>one <A HREF=\"x\">two</A></P></LI></UL>");
  DocNode* anchor = element("A");
  ASSERT_NE(anchor, nullptr);
  // The caret goes inside the A, so A, P, LI and UL are the enclosing elements a name can match.
  // TABLE is a real element but encloses nothing here, so it must give the same empty text as an
  // unknown name.
  view->setSelectionAt(text_of(anchor), 1, 1);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"P", "<P>"},                 // no attributes: no blank
      {"A", "<A HREF=\"x\">"},      // the specified attributes
      {"LI", "<LI>"},
      {"TABLE", ""},                // no such ancestor
      {"NO-SUCH-ELEMENT", ""},      // unknown to the rules
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(view->startTagText(c.name), c.text) << (c.name ? c.name : "null");
  EXPECT_EQ(view->findAncestorElement(-1), nullptr);
  EXPECT_EQ(view->findAncestorElement(id("P")), element("P"));
}

TEST_F(DocViewTest, TheEditorsOwnElementsForTheWriter) {
  load("<P>x</P>");
  std::vector<int> expected;
  for (const char* name : {"NVTBODY", "COLDEFS", "COLDEF", "ROWS", "NV.DTC"}) {
    // A name the rules do not know would put a negative id into the expected list, where it could
    // pass for the end mark, so the test stops here instead.
    ASSERT_GE(id(name), 0) << name;
    expected.push_back(id(name));
  }
  expected.push_back(-1);
  const int* ids = preformatted_element_ids(doc);
  // The result is a bare array with -1 as its end mark. Comparing expected.size() entries covers
  // the five ids, their order and the end mark itself.
  EXPECT_EQ(std::vector<int>(ids, ids + expected.size()), expected);

  Document plain;  // no rules: only the end mark
  EXPECT_EQ(preformatted_element_ids(&plain)[0], -1);
  EXPECT_EQ(preformatted_element_ids(nullptr)[0], -1);
}

TEST_F(DocViewTest, WhiteSpaceAroundTheCaretSkipsHiddenNodesAndStopsAtBlocks) {
  // The texts are "a ", "b" and "c" in the first paragraph and " d" in the second. At offset 0 of
  // "b" nothing precedes the caret in its own node, so the look back has to leave the B and find
  // the blank that ends "a ".
  load("<P>a <B>b</B>c</P><P> d</P>");
  DocNode* first = text_of(element("P"));
  DocNode* bold = text_of(element("B"));
  DocNode* second = text_of(element("P", 1));
  struct Case {
    const char* what;
    DocNode* node;
    uint32_t offset;
    bool before;
    bool after;
  };
  const Case cases[] = {
      {"after the blank", first, 2, true, false},
      {"before the blank", first, 1, false, true},
      {"at the paragraph's start", first, 0, false, false},
      {"inside the bold text's start: out to the blank", bold, 0, true, false},
      {"the next paragraph's start: its blank", second, 0, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.node, nullptr) << c.what;
    // Equal start and end make the selection a caret.
    view->setSelectionAt(c.node, c.offset, c.offset);
    EXPECT_EQ(view->spaceBeforeCaret(), c.before) << c.what;
    EXPECT_EQ(view->spaceAfterCaret(), c.after) << c.what;
  }
}

TEST_F(DocViewTest, TheWindowStateIsReadBackIntoAWindow) {
  load("<P>one two</P>");
  DocNode* text = text_of(element("P"));
  // Offsets 2 to 5 of "one two" select "e t". The bookmark added below takes its place from this
  // selection, which is why its start is expected to be 2 after reading.
  view->setSelectionAt(text, 2, 5);
  view->savedLocations().add(DocLocation(text, 1, 1), 9);
  view->setShowTags(false);
  view->setShowComments(false);
  ASSERT_TRUE(view->addBookmark("here"));
  EXPECT_FALSE(view->windowStateSaved());
  EXPECT_TRUE(view->placementStale());
  // The process id keeps test runs going on at the same time from writing to each other's file.
  std::string path = (fs::temp_directory_path() / ("qv_window_state_" + std::to_string(getpid()))).string();
  uint32_t size = 0;
  {
    FileStream out(path.c_str(), ObjectStream::WriteBinary);
    // The size is asked for before anything is written and has to equal the bytes that then arrive
    // in the file. The inner scope ends the stream before the file is measured.
    size = view->streamSize(out);
    view->write(out);
  }
  EXPECT_EQ(fs::file_size(path), size);
  // Writing the record is itself what marks the window state as saved; it was false before.
  EXPECT_TRUE(view->windowStateSaved());

  // A copy of the window, its flags and bookmarks set back, reads it.
  std::unique_ptr<DocView> copy(DocView::cloneConstruct(*view));
  DocView& reader = *copy;
  reader.setShowTags(true);
  reader.setShowComments(true);
  reader.removeBookmark("here");
  // The clone starts with the same selection as its source, so it is moved to the root first.
  // Otherwise the 2 and 5 checked below could be left over from the copying instead of coming from
  // the record.
  reader.setSelectionAt(reader.document()->root(), 0, 0);
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    reader.read(in);
  }
  EXPECT_FALSE(failure_pending());
  EXPECT_TRUE(reader.windowStateSaved());
  EXPECT_FALSE(reader.placementStale());  // the same screen
  EXPECT_FALSE(reader.showTags());
  EXPECT_FALSE(reader.showComments());
  EXPECT_TRUE(reader.formatTags());
  EXPECT_EQ(reader.selection().start(), 2u);
  EXPECT_EQ(reader.selection().end(), 5u);
  ASSERT_EQ(reader.savedLocations().count(), 1u);
  EXPECT_EQ(reader.savedLocations().at(0).value, 9u);
  ASSERT_EQ(reader.bookmarkCount(), 1);
  Bookmark* mark = reader.findBookmark("here");
  ASSERT_NE(mark, nullptr);
  // The bookmark read back has to belong to the reader: it watches the root of the reader's own
  // document and names the reader as its view, not the window that wrote the record.
  EXPECT_TRUE(reader.document()->root()->hasWatcher(mark));
  EXPECT_EQ(mark->start(), 2u);
  EXPECT_EQ(mark->view(), &reader);

  // Cut short anywhere: refused, and the window keeps its state.
  std::string whole = read_all(path);
  // The cuts leave 3 bytes, half the record, and all but its last byte. The last one is the
  // strictest: nearly everything can be read, yet no flag, saved place or bookmark may have
  // changed in the window when the failure comes.
  for (size_t keep : {size_t{3}, whole.size() / 2, whole.size() - 1}) {
    std::ofstream(path, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(keep));
    // Each cut gets a fresh clone, since the reader already counts as saved and holds a saved
    // place. The clone has neither, and with its tags turned on and its bookmarks removed it
    // differs from the record in every point checked below.
    std::unique_ptr<DocView> copied(DocView::cloneConstruct(reader));
    DocView& other = *copied;
    other.setShowTags(true);
    while (other.bookmarkCount() > 0) other.removeBookmarkObject(other.bookmarkAt(0));
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    // catch_frame gives false when the call fails. The handler clears the pending failure so that
    // it does not carry over into the next round.
    bool ok = catch_frame([&] { other.read(in); }, [] { set_pending_failure(nullptr); });
    EXPECT_FALSE(ok) << keep;
    EXPECT_FALSE(other.windowStateSaved()) << keep;
    EXPECT_TRUE(other.showTags()) << keep;
    EXPECT_EQ(other.savedLocations().count(), 0u) << keep;
    EXPECT_EQ(other.bookmarkCount(), 0) << keep;
  }
  // A window without a document has nowhere to put the places.
  std::ofstream(path, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(whole.size()));
  // The whole record is back in the file by now, so the refusal can only come from the window
  // having no document.
  DocView empty;
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  EXPECT_FALSE(catch_frame([&] { empty.read(in); }, [] { set_pending_failure(nullptr); }));
  EXPECT_FALSE(empty.windowStateSaved());
  fs::remove(path);
}

TEST_F(DocViewTest, AFindWalkerTheWindowMadeIsDeletedOthersAreHandedBack) {
  load("<P>x</P>");
  auto* search = new FindWalker(view->document()->root());
  // The return value tells the caller what it now has to delete: null when the replaced walker was
  // made by the window, which deletes that one itself, or else the walker that was handed in
  // earlier.
  EXPECT_EQ(view->setFindWalker(search), nullptr);  // the window's own went
  EXPECT_EQ(view->findWalker(), search);
  auto* next = new FindWalker(view->document()->root());
  EXPECT_EQ(view->setFindWalker(next), search);  // the search's own, back to it
  delete search;
  // The window leaves the installed one to its owner.
  EXPECT_EQ(view->setFindWalker(nullptr), next);
  delete next;
}

TEST_F(DocViewTest, ACopiedWindowHasTheBookmarksAndFlagsOnItsOwnCopy) {
  load("<P>one</P><P>two</P>");
  // The selection is put in the second paragraph, so a copy that fell back to the start of the
  // document would show up.
  view->setSelectionAt(text_of(element("P", 1)), 1, 2);
  ASSERT_TRUE(view->addBookmark("mark"));
  view->setShowTags(false);
  std::unique_ptr<DocView> copy(DocView::cloneConstruct(*view));
  ASSERT_NE(copy->document(), nullptr);
  EXPECT_NE(copy->document(), view->document());
  EXPECT_FALSE(copy->showTags());
  ASSERT_EQ(copy->bookmarkCount(), 1);
  Bookmark* mark = copy->findBookmark("mark");
  ASSERT_NE(mark, nullptr);
  // Comparing roots shows that the mark was carried over to the matching node of the copy's tree.
  // A mark still pointing into the original would hold a dead node once the original window
  // closes.
  EXPECT_EQ(DocLocation::rootOf(mark->node()), copy->document()->root());
  EXPECT_EQ(mark->start(), 1u);
  EXPECT_EQ(mark->end(), 2u);
  EXPECT_EQ(copy->findWalker()->node(), copy->document()->root());
  EXPECT_EQ(DocLocation::rootOf(copy->selection().node()), copy->document()->root());
  EXPECT_EQ(copy->selection().start(), 1u);
  EXPECT_EQ(copy->selection().end(), 2u);
}

// A mark whose text is moved out of the document leaves the window's
// marks and comes back under its name when the text returns.  A window
// closing while its mark is away leaves the mark without a window: the
// mark is deleted later with its text, telling no one.
TEST_F(DocViewTest, AMarkFollowsItsTextOutAndBack) {
  load("<P>one</P><P>two</P>");
  DocNode* second = element("P", 1);
  view->setSelectionAt(text_of(second), 1, 2);
  ASSERT_TRUE(view->addBookmark("mark"));
  DocNode* body = second->parent();
  const uint32_t at = second->index();
  auto* holder = new DocRootNode(nullptr);
  // One child is taken, from the paragraph's index up to the next. The empty location at the same
  // index further down puts it back where it was.
  DocLocation range(body, at, at + 1);
  range.extractInto(holder);
  EXPECT_EQ(view->bookmarkCount(), 0);
  DocLocation gap(body, at, at);
  gap.insertFragment(holder);
  // The holder can go because insertFragment has moved its content back into the document; deleted
  // any earlier, it would take the paragraph and the mark with it.
  delete holder;
  ASSERT_EQ(view->bookmarkCount(), 1);
  EXPECT_EQ(view->bookmarkNameAt(0), "mark");
  EXPECT_EQ(view->bookmarkAt(0)->start(), 1u);
  EXPECT_EQ(view->bookmarkAt(0)->end(), 2u);

  auto* away = new DocRootNode(nullptr);
  DocLocation again(body, at, at + 1);
  again.extractInto(away);
  ASSERT_EQ(view->bookmarkCount(), 0);
  view.reset();
  delete away;
}

TEST_F(DocViewTest, PaneNamesTitlesAndTheWindowMenu) {
  load("<P>x</P>");
  // The hook below is a lambda without captures, so the counter it raises has to be static. A
  // static outlives the test, hence the reset on the next line.
  static int rebuilt;
  rebuilt = 0;
  // The hooks are one table shared by all windows, so it is copied here and put back at the end to
  // keep this test's lambda from being called by later tests.
  ViewShellHooks saved = view_shell_hooks();
  view_shell_hooks().rebuildWindowMenu = [] { ++rebuilt; };
  view->setContextPaneName("Where");
  view->setStructurePaneName(nullptr);
  EXPECT_STREQ(view->contextPaneName(), "Where");
  // A null name is read back as an empty string, never as a null pointer.
  EXPECT_STREQ(view->structurePaneName(), "");

  view->setFileName("/some/folder/page.htm");
  EXPECT_STREQ(view->filePath(), "/some/folder/page.htm");
  EXPECT_STREQ(main.text(), "page.htm");
  EXPECT_STREQ(second.text(), "page.htm");
  view->setWindowTitle("My page");
  EXPECT_STREQ(main.text(), "My page");
  // With a title of its own a new path leaves the panes alone.
  view->setFileName("/other/next.htm");
  EXPECT_STREQ(main.text(), "My page");
  // Three rebuilds in all for two paths and one title. The second path adds to them although it
  // does not change the panes' text.
  EXPECT_EQ(rebuilt, 3);
  view_shell_hooks() = saved;
}

TEST_F(DocViewTest, DeletingTheViewsHandedToTheWindow) {
  load("<P>x</P>");
  // The fixture's two views are members of the test and not allocated with new. They have to leave
  // the window before deleteViews, which deletes the views the window still holds.
  view->removeView(&main);
  view->removeView(&second);
  view->addView(new viewtest::TestView(&frame, 100));
  view->addView(new viewtest::TestView(&frame, 101));
  view->deleteViews();  // AddressSanitizer reports what is left or freed twice
  EXPECT_TRUE(view->views().empty());
  EXPECT_EQ(view->mainView(), nullptr);
}

TEST_F(DocViewTest, TheContextMenuFollowsTheCommandStates) {
  load("<P>x</P>");
  PopupMenu* menu = view->contextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(view->contextMenu(), menu);  // made once
  ASSERT_EQ(menu->count(), 8);
  // State 1 enables a command, 0 grays it.
  for (int command = 1; command <= DocView::kLastCommand; ++command) view->setCommandState(command, 1);
  // With every command enabled first, cut is the only one that can appear gray, so the checks
  // below are not disturbed by states set elsewhere.
  view->setCommandState(50, 0);  // cut
  view->fillContextMenu();
  // Entries are asked for by position, not by command number: 0 is the first of the eight and 7
  // the last.
  auto grayed = [&](int position) {
    return (win::get_menu_state(menu->menu(), static_cast<win::UINT>(position), win::MF_BYPOSITION) &
            win::MF_GRAYED) != 0;
  };
  EXPECT_TRUE(grayed(0));
  EXPECT_FALSE(grayed(1));
  EXPECT_FALSE(grayed(7));
}

TEST(BookmarkListStoredForm, GoldenBytesInNameOrderAndBack) {
  auto* root = new DocRootNode;
  // The text has a NUL in its middle, so its length of 5 is given explicitly; measured as a C
  // string it would end after "ab".
  CountedString text("ab\0cd", 5);
  root->adoptText(text);
  auto* inner = new ElementNode(1);
  CountedString innerText("xyz", 3);
  inner->adoptText(innerText);
  // The qualified name calls the DocNode version directly, whatever the root's own class may
  // override.
  root->DocNode::appendChild(inner, 2);

  BookmarkList list;
  // Added out of name order: stored in name order.
  list.set(new Bookmark(DocLocation(root, 0, 0), nullptr), "second");
  list.set(new Bookmark(DocLocation(inner, 1, 2), nullptr), "first");
  std::string path = (fs::temp_directory_path() / ("qv_bookmarks_" + std::to_string(getpid()))).string();
  uint32_t size = 0;
  {
    FileStream out(path.c_str(), ObjectStream::WriteBinary);
    size = list.streamSize(out);
    list.write(out);
  }
  // The two orders differ: records are sorted by name, while the names stay as added. "second"
  // with its NUL takes 7 bytes, so "first" begins at 7, and its 6 bytes bring the names to 13. The
  // whole comes to 4 + 16 + 4 + 13 + 18 + 16 = 71 bytes.
  const std::vector<unsigned char> golden = {
      16, 0, 0, 0,                                  // two records of 8 bytes
      7, 0, 0, 0, 0, 0, 0, 0,                       // "first" at 7, no address
      0, 0, 0, 0, 0, 0, 0, 0,                       // "second" at 0
      13, 0, 0, 0, 's', 'e', 'c', 'o', 'n', 'd', 0, 'f', 'i', 'r', 's', 't', 0,  // names as added
      0x09, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0xC0,  // first
      0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0,        // second
  };
  std::string bytes = read_all(path);
  // Both sides are compared as unsigned char, so bytes such as 0xC0 match whether or not plain
  // char is signed.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), golden);
  EXPECT_EQ(size, golden.size());

  BookmarkList back;
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    // The places are resolved against the tree given here. It is the same tree they were written
    // from, so the nodes can be compared by pointer.
    back.read(in, nullptr, root);
  }
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.find("first")->node(), inner);
  EXPECT_EQ(back.find("first")->end(), 2u);
  EXPECT_EQ(back.find("second")->node(), root);
  // Cut short: refused, the list as it was.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 3));
  {
    // The three missing bytes belong to the last location, so the records, the names and the place
    // of "first" can all be read before the failure. The list must still not have been touched.
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    bool ok = catch_frame([&] { back.read(in, nullptr, root); }, [] { set_pending_failure(nullptr); });
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(back.count(), 2);
  fs::remove(path);
  root->destroyTree();
}

TEST_F(DocViewTest, TheInformationManagerHearsOfSavesAndCloses) {
  load("<P>x</P>");
  static std::vector<std::string> sent;
  sent.clear();
  ViewShellHooks saved = view_shell_hooks();
  view->notifyInfoManager(34);  // no conversation: silent
  view_shell_hooks().infoManagerExecute = [](const char* service, const char* topic, const char* command) {
    sent.push_back(std::string(service) + "|" + topic + "|" + command);
  };
  setrc("info_mgr", "Manager");
  setrc("info_mgr_topic", "Docs");
  view->setFilePath("/docs/page.htm");
  // 34 is told as "close" and 344 as "saveas", while 343 and 33 both arrive as a plain "save". The
  // path set above ends each command.
  for (int command : {34, 344, 343, 33}) view->notifyInfoManager(command);
  EXPECT_EQ(sent, (std::vector<std::string>{"Manager|Docs|close /docs/page.htm", "Manager|Docs|saveas /docs/page.htm",
                                            "Manager|Docs|save /docs/page.htm", "Manager|Docs|save /docs/page.htm"}));
  view_shell_hooks() = saved;
}

// Gives each test an empty folder of its own as the document folder, so the preview copies land
// where they can be counted and removed.
class PreviewCopyTest : public DocViewTest {
 protected:
  void SetUp() override {
    DocViewTest::SetUp();
    folder = fs::temp_directory_path() / ("qv_preview_" + std::to_string(getpid()));
    fs::create_directories(folder);
    setrc("document_path", folder.string().c_str());
    setrc("document_ext", ".htm");
  }
  void TearDown() override {
    view_shell_hooks() = saved;
    DocViewTest::TearDown();
    // The folder goes last, after the base class has finished, because a window that is still open
    // may have its copy in it.
    fs::remove_all(folder);
  }
  fs::path folder;
  // Initialized when the fixture is constructed, before SetUp and the test body, so it holds the
  // hooks as they were before a test replaced them.
  ViewShellHooks saved = view_shell_hooks();
};

TEST_F(PreviewCopyTest, ANeverSavedDocumentPreviewsFromANewCopyGoneWithTheWindow) {
  setrc("export_eol", "MAC");
  load("<P>one</P><P>two</P>");
  ASSERT_TRUE(view->makePreviewCopy());
  fs::path copy = view->previewTempFile();
  EXPECT_EQ(copy.parent_path(), folder);
  std::string name = copy.filename().string();
  EXPECT_EQ(name.substr(0, 3), "QV2");
  EXPECT_EQ(copy.extension(), ".htm");
  std::string text = read_all(copy.string());
  EXPECT_NE(text.find("two"), std::string::npos);
  // MAC line ends are a lone CR, so a single LF in the file would mean the setting was not
  // followed.
  EXPECT_NE(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // The next preview writes the same file again.
  ASSERT_TRUE(view->makePreviewCopy());
  EXPECT_EQ(fs::path(view->previewTempFile()), copy);
  // Closing the window is what deletes its preview copy.
  view.reset();
  EXPECT_FALSE(fs::exists(copy));
  setrc("export_eol", "");
}

TEST_F(PreviewCopyTest, ACopyThatCannotBeWrittenIsNoCopy) {
  load("<P>one</P>");
  // This subfolder is never created, so opening a file in it has to fail.
  setrc("document_path", (folder / "missing").string().c_str());
  EXPECT_FALSE(view->makePreviewCopy());
  EXPECT_EQ(view->previewTempFile(), "");
  EXPECT_EQ(write_temp_copy(*view, (folder / "missing" / "x.htm").string().c_str()), "");
  // The failed write is reported by the empty name alone; no failure stays pending, and no partial
  // file is left behind.
  EXPECT_FALSE(failure_pending());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PreviewCopyTest, TheQuestionBeforeAPreview) {
  static std::vector<std::string> asked;
  // The hook reads this at the moment it is asked, so the test changes the reply between calls
  // without installing a new hook.
  static int answer;
  asked.clear();
  view_shell_hooks().askThreeButtons = [](const char* const* lines, const char*, const char*, const char*) {
    asked.push_back(lines[0]);
    return answer;
  };
  load("<P>one</P>");
  answer = 3;  // cancel
  EXPECT_FALSE(view->askPreviewSave());
  answer = 1;  // save first: nobody here saves, so no preview
  EXPECT_FALSE(view->askPreviewSave());
  EXPECT_EQ(view->previewTempFile(), "");
  answer = 2;  // from a temporary file
  EXPECT_TRUE(view->askPreviewSave());
  fs::path copy = view->previewTempFile();
  EXPECT_TRUE(fs::exists(copy));
  // One question for each of the three calls so far, whatever the reply was.
  EXPECT_EQ(asked, std::vector<std::string>(3, "This document has never been saved."));

  // Saved and unchanged: no question, and the copy goes.
  std::string state = (folder / "state").string();
  {
    FileStream out(state.c_str(), ObjectStream::WriteBinary);
    // Writing the window state makes the document count as saved from here on, even though the
    // file is an unrelated one.
    view->write(out);
  }
  view->setChangeCount(0);
  // The reply is still 2, so a question here would have led to a temporary copy again. The empty
  // name below therefore also shows that nothing was asked.
  EXPECT_TRUE(view->askPreviewSave());
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(view->previewTempFile(), "");
  view->setChangeCount(1);
  answer = 3;
  EXPECT_FALSE(view->askPreviewSave());
  EXPECT_EQ(asked.back(), "This document has unsaved changes.");
}

// A page opened from its own file and not changed previews that file
// without a question; changed, it is asked about as a changed page.
TEST_F(PreviewCopyTest, APageOpenedFromItsFileIsSaved) {
  static std::vector<std::string> asked;
  asked.clear();
  view_shell_hooks().askThreeButtons = [](const char* const* lines, const char*, const char*, const char*) {
    asked.push_back(lines[0]);
    // Every question is cancelled, so a true result from askPreviewSave is possible only when none
    // was asked.
    return 3;
  };
  load("<P>one</P>");
  const std::string page = (folder / "page.htm").string();
  std::ofstream(page) << "<P>one</P>";
  // Three things together let the page preview without a question: its path, the mark that the
  // file is its own, and a change count of 0. Raising only the count is enough to bring the
  // question back.
  view->setFileName(page.c_str());
  view->setHasOwnFile(true);
  view->setChangeCount(0);
  EXPECT_TRUE(view->askPreviewSave());
  EXPECT_EQ(view->previewTempFile(), "");
  EXPECT_EQ(asked, std::vector<std::string>{});
  view->setChangeCount(1);
  EXPECT_FALSE(view->askPreviewSave());
  EXPECT_EQ(asked, std::vector<std::string>{"This document has unsaved changes."});
}

}  // namespace
