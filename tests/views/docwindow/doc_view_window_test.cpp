// The document window as a whole: its state at creation, untitled names,
// re-validation around commands, bookmarks with the Bookmarks dialog, the
// refresh around a changed range, the saved-location list's stored form
// and the toolkit's link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "doc_view_test_support.h"
#include "document/command/command_request.h"
#include "document/command/edit_command.h"
#include "document/rules/rules_checker.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "styles/format_value_factory.h"
#include "views/layout/layout_context.h"
#include "document/tree/find_walker.h"
#include "views/window/view_shell_hooks.h"

namespace {

using docviewtest::DocViewTest;

// The fixture starts the configuration the names read (document_ext).
TEST_F(DocViewTest, UntitledNamesRunFromOneTo99ThenStartAgain) {
  // The count is static, so it is set to 1 here; otherwise names taken by earlier tests would
  // shift the numbers.
  DocView::setNextUntitledNumber(1);
  for (int n = 1; n <= 99; ++n) EXPECT_EQ(DocView::nextUntitledName(), "Scratch" + std::to_string(n) + ".htm");
  EXPECT_STREQ(DocView::nextUntitledName(), "Scratch1.htm");
}

TEST_F(DocViewTest, AWindowStartsWithItsWalkersStateAndLink) {
  load("<P>one two</P>");
  ASSERT_NE(view->selectionWalker(), nullptr);
  // The addresses are equal: selection() hands out the walker itself and no copy, so moving the
  // walker moves the selection.
  EXPECT_EQ(&view->selection(), view->selectionWalker());
  EXPECT_EQ(view->selectionWalker()->view(), view.get());
  EXPECT_EQ(view->selection().node(), doc->root());
  EXPECT_EQ(view->selection().start(), 0u);
  EXPECT_EQ(view->findWalker()->node(), doc->root());
  // The document keeps its format value factory as its auxiliary object; the cast gives null if
  // the slot is empty or holds something else.
  EXPECT_NE(dynamic_cast<FormatValueFactory*>(doc->auxObject()), nullptr);
  EXPECT_TRUE(view->showTags());
  EXPECT_TRUE(view->formatTags());
  EXPECT_FALSE(view->entitiesAsText());
  EXPECT_TRUE(view->showComments());
  EXPECT_EQ(view->commandState(1), 0);
  EXPECT_EQ(view->commandState(DocView::kLastCommand), 0);
  EXPECT_STREQ(view->contextPaneName(), "Context View");
  EXPECT_STREQ(view->structurePaneName(), "Structure View");
  EXPECT_EQ(view->autosaveCount(), 1);
  EXPECT_GT(view->lastSaved(), 0);
  EXPECT_FALSE(view->isTextOnly());
  EXPECT_FALSE(view->isReadOnlyAt());

  // The toolkit sees the window through its link.
  DocumentWindowLink& link = *view;
  DocNode* p = element("P");
  // Start and end differ, so a link that returned one for the other would fail the checks below.
  view->setSelectionAt(p, 1, 3);
  EXPECT_EQ(link.document(), doc);
  // The cast turns the window's pointer into one to its DocumentObject base, so two pointers of
  // the same type are compared even if that base lies at another address within the window.
  EXPECT_EQ(link.documentObject(), static_cast<DocumentObject*>(view.get()));
  EXPECT_EQ(link.compiledRules(), doc->rules());
  EXPECT_EQ(link.entityTable(), &doc->entities());
  EXPECT_EQ(link.selectionNode(), p);
  EXPECT_EQ(link.selectionStart(), 1u);
  EXPECT_EQ(link.selectionEnd(), 3u);
  EXPECT_TRUE(link.hasCurrentView());
  EXPECT_EQ(link.elementDisplayName(p), "P");

  // The layout context carries the window's state.
  LayoutContext context;
  view->fillLayoutContext(context, nullptr);
  EXPECT_EQ(context.document, doc);
  EXPECT_EQ(context.options, options.get());
  EXPECT_EQ(context.formats, view->formatStack(0));
  EXPECT_EQ(context.caretView, view.get());
  EXPECT_TRUE(context.showTags);
}

// A command that is nothing but its number. The re-validation hooks tell typing, undo and other
// commands apart, and this lets a row choose the number freely.
class NumberedCommand : public EditCommand {
 public:
  NumberedCommand(int16_t number, CommandContext* context) : EditCommand(number, context) {}
};

TEST_F(DocViewTest, ReValidationAroundCommands) {
  struct Case {
    const char* what;
    bool checkingBefore;
    bool validAfter;
    int16_t command;
    // Given to addChanges between the two hooks. With 0 the command counts as having altered
    // nothing, and the checking mode must stay as it was.
    int changes;
    bool checkingAfter;
  };
  const Case cases[] = {
      {"off, a change leaves it valid: on", false, true, 300, 1, true},
      {"off, a change leaves it invalid: off", false, false, 300, 1, false},
      {"off, no change: nothing validated", false, true, 300, 0, false},
      {"off, typing never validates", false, true, -2, 1, false},
      {"on, undo back to invalid: off", true, false, cmd::kUndo, 1, false},
      {"on, undo to valid: stays on", true, true, cmd::kUndo, 1, true},
      {"on, another command: not validated", true, false, 300, 1, true},
  };
  load("<UL><LI>x</LI></UL>");
  DocNode* item = element("LI");
  ASSERT_NE(item, nullptr);
  RulesChecker& checker = doc->rulesChecker();
  for (const Case& c : cases) {
    // A list item turned paragraph inside the list is invalid.
    static_cast<ElementNode*>(item)->setElementId(c.validAfter ? id("LI") : id("P"));
    // Set anew for each row, since the row before leaves the checker in whatever mode it ended
    // with.
    checker.setMode(c.checkingBefore ? RulesChecker::kOn : RulesChecker::kOff);
    NumberedCommand command(c.command, view.get());
    CommandRequest request(c.command);
    // The order matters: the hook before the command, then the change, then the hook after it,
    // which has to see the change. In the first row checking is off, one change is added and the
    // item is a valid LI, so checking ends on. In the undo row with a P in the list it goes from
    // on to off.
    ASSERT_TRUE(view->preCommandHook(&command, request));
    view->addChanges(c.changes);
    view->postCommandHook(&command, request);
    EXPECT_EQ(checker.checking(), c.checkingAfter) << c.what;
  }
  // The rows change the item's element in place, so it is made a list item again before the
  // fixture takes the document down.
  static_cast<ElementNode*>(item)->setElementId(id("LI"));
}

// Kept at namespace scope because the hooks below capture nothing and still have to reach them.
// The notices are cleared at the start of the test for the same reason: they outlive it.
std::vector<std::string> dialog_notices;
std::string dialog_selected;

TEST_F(DocViewTest, RemovingABookmarkKeepsTheDialogOnTheNameSelectedBefore) {
  load("<P>one two</P>");
  ViewShellHooks saved = view_shell_hooks();
  dialog_notices.clear();
  view_shell_hooks().bookmarksDialogSelection = [](std::string* name) {
    *name = dialog_selected;
    return true;
  };
  // Writes each notice as one string, so adding "a" gives "+a select a": the sign, the name, and
  // the name the dialog should select next.
  view_shell_hooks().bookmarksDialogUpdate = [](RulesCheckedView*, const char* name, bool added, const char* select) {
    dialog_notices.push_back(std::string(added ? "+" : "-") + name + " select " + select);
  };
  view->setSelectionAt(element("P"), 4, 4);
  EXPECT_TRUE(view->addBookmark("a"));
  EXPECT_TRUE(view->addBookmark("b"));
  // The name is taken, so the call returns false. The count stays at 2, and no third "+" notice
  // appears in the list checked at the end.
  EXPECT_FALSE(view->addBookmark("a"));  // refused: nothing changes
  EXPECT_EQ(view->bookmarkCount(), 2);
  Bookmark* b = view->findBookmark("b");
  ASSERT_NE(b, nullptr);
  // The bookmark is registered as a watcher at the root of the tree, although its own node is the
  // paragraph.
  EXPECT_TRUE(doc->root()->hasWatcher(b));
  EXPECT_EQ(b->node(), element("P"));
  EXPECT_EQ(b->start(), 4u);
  // From now on the dialog reports "b" as its selected name, so the notice for removing "a" has to
  // ask for "b" again.
  dialog_selected = "b";
  view->removeBookmark("a");
  // An unknown name is passed over in silence: the count stays at 1, and the notices end with "-a
  // select b".
  view->removeBookmark("nothing");
  EXPECT_EQ(view->bookmarkCount(), 1);
  EXPECT_EQ(dialog_notices, (std::vector<std::string>{"+a select a", "+b select b", "-a select b"}));
  view_shell_hooks() = saved;
}

TEST_F(DocViewTest, ARangeChangeWithLookAroundRefreshesTheSiblingsBeforeAndAfter) {
  load("<P>a</P><P>b</P><P>c</P><P>d</P>");
  DocNode* second = element("P", 1);
  ASSERT_NE(second, nullptr);
  // Positions in the parent count its children, so index to index + 1 spans exactly the second
  // paragraph.
  DocLocation range(second->parent(), second->index(), second->index() + 1);
  // Looks in the window's list of nodes passed to refreshNodeFormat. It reads the list at the time
  // of the call, so clearing it before each step keeps the two steps apart.
  auto refreshed = [&](const DocNode* node) {
    return std::find(view->refreshed.begin(), view->refreshed.end(), node) != view->refreshed.end();
  };
  view->refreshed.clear();
  view->rangeChanged(range, false);
  EXPECT_FALSE(refreshed(element("P", 0)));
  EXPECT_FALSE(refreshed(element("P", 2)));
  view->refreshed.clear();
  view->rangeChanged(range, true);
  EXPECT_TRUE(refreshed(element("P", 0)));
  EXPECT_TRUE(refreshed(element("P", 2)));
  // The look-around does not stop at the next sibling: the fourth paragraph, two places behind the
  // range, is refreshed as well.
  EXPECT_TRUE(refreshed(element("P", 3)));
}

TEST(SavedLocationList, StoredBytesAreExactAndReadBack) {
  auto* root = new DocRootNode;
  // The length 5 is given because the text holds a NUL, which marks the place of a child. It lies
  // at offset 2, the same offset that appendChild gets below.
  CountedString text("ab\0cd", 5);
  root->adoptText(text);
  auto* inner = new ElementNode(1);
  CountedString innerText("xyz", 3);
  inner->adoptText(innerText);
  root->DocNode::appendChild(inner, 2);

  SavedLocationList list;
  // Four different bytes in the value make the stored order visible: the low byte comes first, as
  // 4, 3, 2, 1.
  list.add(DocLocation(inner, 1, 2), 0x01020304u);
  list.add(DocLocation(root, 0, 0), 7);
  // The process number in the name keeps test runs at the same time from writing to one another's
  // file.
  std::string path =
      (std::filesystem::temp_directory_path() / ("qv_saved_locations_" + std::to_string(getpid()))).string();
  {
    // The inner block ends the stream's life, so the file is closed before it is opened again for
    // reading.
    FileStream out(path.c_str(), ObjectStream::WriteBinary);
    list.write(out);
  }
  std::ifstream stored(path, std::ios::binary);
  // The extra parentheses around the first argument are needed: without them the line would
  // declare a function and not build a vector.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  // 46 bytes in all: 4 for the count, 22 for the first record and 20 for the second. The records
  // differ by 2 because the path of the root has no entry. Start and end take four bytes each, low
  // byte first, and the flags take two.
  const std::vector<unsigned char> golden = {
      2, 0, 0, 0,                    // two records
      0x09, 0, 1, 0, 0, 0, 0, 0,        // path: inline, one entry, the first child
      1, 0, 0, 0, 2, 0, 0, 0, 0, 0xC0,  // start 1, end 2, the initial flags
      4, 3, 2, 1,                    // the value
      0x08, 0, 0, 0, 0, 0,           // path of the root: no entries
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0,  // start 0, end 0, the initial flags
      7, 0, 0, 0,
  };
  EXPECT_EQ(bytes, golden);

  SavedLocationList back;
  {
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    // The root is passed along because the file holds only paths of child indexes, which have to
    // be followed from it to find the nodes again.
    back.read(in, root);
  }

  // Damaged lists: a count the bytes cannot hold, and a record cut short.
  // Each raises the file-format failure and leaves the list as it was.
  const std::vector<std::vector<unsigned char>> damaged = {
      {0xFF, 0xFF, 0xFF, 0x7F, 0x08, 0},
      {2, 0, 0, 0, 0x09, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0xC0, 7, 0, 0, 0,  // whole
       0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 7, 0},                       // cut short
  };
  for (const auto& data : damaged) {
    // The stream is a temporary, destroyed at the end of this statement, so the damaged bytes are
    // fully written and the file is closed before it is read. Opening it for writing also drops
    // the old content.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               static_cast<std::streamsize>(data.size()));
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    bool ok = catch_frame([&] { back.read(in, root); }, [] { set_pending_failure(nullptr); });
    EXPECT_FALSE(ok);
    // The list keeps the two records read before. In the second damaged case the first record is
    // whole and has the value 7, so a read that stored records as it went would change entry 0;
    // the check for 0x01020304 after the loop would catch that.
    EXPECT_EQ(back.count(), 2u);
    EXPECT_EQ(back.at(1).value, 7u);
  }
  std::filesystem::remove(path);
  ASSERT_EQ(back.count(), 2u);
  // The location leads to the very node it was made from, not to an equal one, since the path was
  // followed in the same tree.
  EXPECT_EQ(back.at(0).location->node(), inner);
  EXPECT_EQ(back.at(0).location->start(), 1u);
  EXPECT_EQ(back.at(0).location->end(), 2u);
  EXPECT_EQ(back.at(0).value, 0x01020304u);
  EXPECT_EQ(back.at(1).location->node(), root);
  EXPECT_EQ(back.at(1).value, 7u);
  // The tree was built by hand with new and belongs to no document, so the test has to destroy it
  // itself.
  root->destroyTree();
}

}  // namespace
