// The shell's window operations of the document window: the command
// states and the menu texts over small documents, the autosave question,
// the question on closing and the busy section.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "app/shell/app_state.h"
#include "commands/core/application_hooks.h"
#include "app/shell/doc_view_shell.h"
#include "app/program/program_installer.h"
#include "app/shell/shell_hooks.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_node.h"
#include "document/tree/marked_section_node.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_names.h"
#include "libnvlocal/rc_lookup.h"
#include "platform/qt/menus.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/views/docwindow/doc_frame_test_support.h"
#include "tests/views/docwindow/doc_view_test_support.h"
#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/document_frame.h"
#include "views/docwindow/structure_view.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"
#include "views/docwindow/text_doc_view.h"

namespace {

using docviewtest::DocViewTest;

// The frame's menu bar as the tests see it: texts and grayed items.
class RecordingMenuBar : public FrameMenuBar {
 public:
  // A null text is recorded as an empty string, since a std::string cannot be made from null.
  void setItemText(int command, const char* text) override { texts[command] = text ? text : ""; }
  // Looks the command up without adding it, so a text that was not set reads as "". The tests use
  // that to show that an item was left alone.
  std::string itemText(int command) const override {
    auto found = texts.find(command);
    return found == texts.end() ? std::string() : found->second;
  }
  // The flag means disable, not enable: true is recorded as grayed.
  void enableItem(int command, bool disable) override { grayed[command] = disable; }
  std::map<int, std::string> texts;
  std::map<int, bool> grayed;
};

// The hooks are lambdas without captures, so they reach the running test through these file-level
// variables. This one points at a member of the fixture and is set to null before the fixture
// ends.
RecordingMenuBar* recording_bar = nullptr;
std::vector<std::string> notices;
// The number of the button that record_notice() answers with, counted from 1.
int notice_answer = 1;
bool clipboard_text = false;
int save_as_runs = 0;

int record_notice(const char* text, const char*, const char* first, const char* second, const char* third) {
  // The buttons are joined with bars and a missing one leaves its place empty, so a notice with
  // just a first and a third button ends in "[Yes||No]".
  notices.push_back(std::string(text) + " [" + (first ? first : "") + "|" + (second ? second : "") + "|" +
                    (third ? third : "") + "]");
  return notice_answer;
}

class DocViewShellTest : public DocViewTest {
 protected:
  void SetUp() override {
    DocViewTest::SetUp();
    // The hooks are copied before the shell installs its own, so TearDown can put the earlier ones
    // back.
    saved_ = doc_view_shell_hooks();
    install_doc_view_shell();
    // Set after the installation, which would otherwise replace it. The tests then decide what the
    // clipboard holds without touching the real one.
    doc_view_shell_hooks().clipboardHasText = [] { return clipboard_text; };
    recording_bar = &bar;
    DocViewShellAccess access;
    access.menuBar = []() -> FrameMenuBar* { return recording_bar; };
    // Counts the call and reports success without writing, which is enough to let a close go on.
    access.runSaveAs = [](DocView&) {
      ++save_as_runs;
      return true;
    };
    set_doc_view_shell_access(access);
    shell_hooks().showNotice = record_notice;
    notices.clear();
    notice_answer = 1;
    clipboard_text = false;
    save_as_runs = 0;
    set_batch_mode(false);
  }
  void TearDown() override {
    shell_hooks().showNotice = nullptr;
    // A default access takes away the lambdas that lead to this fixture's menu bar before that bar
    // is destroyed.
    set_doc_view_shell_access(DocViewShellAccess());
    doc_view_shell_hooks() = saved_;
    recording_bar = nullptr;
    // Activation made the window the program's active document; the
    // window ends with the test.
    if (view && active_document() == view.get()) set_active_document(nullptr);
    DocViewTest::TearDown();
  }

  // Reads the stored state, so a test calls updateCommandStates() or ends a busy section first. A
  // name that has no command number fails the test but does not stop it.
  bool enabled(DocView& window, const char* name) {
    int number = command_number(name);
    EXPECT_GT(number, 0) << name;
    return window.commandState(number) == 1;
  }
  std::string text(const char* name) { return bar.itemText(command_number(name)); }

  RecordingMenuBar bar;
  DocViewShellHooks saved_;
};

// ---- command states ----

TEST_F(DocViewShellTest, CommandStatesFollowRulesSelectionAndReadOnlyNodes) {
  load("<P>one two</P><UL><LI>x</UL>");
  DocNode* p = element("P");
  struct Row {
    const char* name;
    bool caret;     // a caret in the paragraph's text
    bool range;     // "one" selected
    bool readOnly;  // the same caret in a read-only paragraph
  };
  // The rows are checked three times against one paragraph. "copy" needs a range, so it is live in
  // the second pass alone, while "clear" needs writable text, so it goes off in the third. "save"
  // stays off in all three because nothing has been changed yet.
  const Row rows[] = {
      {"save-as", true, true, true},
      {"validate", true, true, true},
      {"export", true, true, true},
      {"show-tags", true, true, true},
      {"check-rules", true, true, true},
      {"save", false, false, false},
      {"undo", false, false, false},
      {"copy", false, true, false},
      {"find-selection", false, true, false},
      {"clear", true, true, false},
      {"cut", false, true, false},
      {"paste", true, true, false},
      {"replace", true, true, false},
      {"replace-all", true, true, true},
      {"select-element", true, true, true},
      {"insert-element", true, true, false},
      {"split", true, true, false},
      {"change-ms-parameters", false, false, false},
      {"interpret", false, false, false},
      {"convert-table-format", false, false, false},
      {"cell-properties", false, false, false},
  };
  // With text on the clipboard, the paste row depends on the selection and the read-only state
  // alone.
  clipboard_text = true;
  view->setSelectionAt(p, 1, 1);
  view->updateCommandStates();
  for (const Row& r : rows) EXPECT_EQ(enabled(*view, r.name), r.caret) << "caret: " << r.name;
  // Positions 0 to 3 cover "one", which turns the caret into a range.
  view->setSelectionAt(p, 0, 3);
  view->updateCommandStates();
  for (const Row& r : rows) EXPECT_EQ(enabled(*view, r.name), r.range) << "range: " << r.name;
  p->setReadOnly();
  view->setSelectionAt(p, 1, 1);
  view->updateCommandStates();
  for (const Row& r : rows) EXPECT_EQ(enabled(*view, r.name), r.readOnly) << "read-only: " << r.name;
  p->clearReadOnly();
  // Paste needs text on the clipboard; a change enables save.
  clipboard_text = false;
  // A counted change is enough to make save live; the text itself is not edited.
  view->addChanges(1);
  view->updateCommandStates();
  EXPECT_FALSE(enabled(*view, "paste"));
  EXPECT_TRUE(enabled(*view, "save"));
}

TEST_F(DocViewShellTest, AMarkedSectionEnablesItsParameters) {
  load("<P>x</P>");
  auto* section = new MarkedSectionNode();
  DocLocation at(element("P"), 1, 1);
  doc->insertNodeAt(at, section);
  // The caret is put inside the section itself. Moving it back to the paragraph below must turn
  // the command off again, although the section is still in the document.
  view->setSelectionAt(section, 0, 0);
  view->updateCommandStates();
  EXPECT_TRUE(enabled(*view, "change-ms-parameters"));
  view->setSelectionAt(element("P"), 0, 0);
  view->updateCommandStates();
  EXPECT_FALSE(enabled(*view, "change-ms-parameters"));
}

TEST_F(DocViewShellTest, APlainTextWindowEnablesInterpretAndNoStructureCommand) {
  // A window of its own, apart from the fixture's view, so the states are asked of this one.
  TextDocView window;
  window.makeEmpty();
  DocLocation at(window.document()->root(), 0, 0);
  window.document()->insertTextAt(at, "(display 1)");
  // Three characters are selected so that copy and cut, which need a range, can be live.
  window.setSelectionAt(window.document()->root(), 0, 3);
  window.updateCommandStates();
  for (const char* on : {"interpret", "save-as", "copy", "cut", "clear", "replace", "replace-all", "validate"})
    EXPECT_TRUE(enabled(window, on)) << on;
  for (const char* off : {"export", "show-tags", "check-rules", "insert-element", "change", "split", "join",
                          "remove", "select-element", "edit-attributes", "insert-entity", "insert-comment",
                          "special-characters", "insert-table", "tag-usage"})
    EXPECT_FALSE(enabled(window, off)) << off;
}

// ---- the menu ----

TEST_F(DocViewShellTest, TheMenuNamesWhatEachSettingWillDoAndGraysDisabledCommands) {
  load("<P>one</P>");
  view->setSelectionAt(element("P"), 1, 1);
  view->updateCommandStates();
  // Setting the mark first shows that setupMenu() clears it, as the check after the call expects.
  view->setMenuNeedsSetup(true);
  view->setupMenu();
  EXPECT_FALSE(view->menuNeedsSetup());
  struct Row {
    const char* name;
    const char* text;
  };
  // A text names what choosing the item would do, not what holds now: tags are shown at this
  // point, so the item reads "Hide Tags".
  const Row shown[] = {
      {"show-tags", "Hide &Tags/W"},
      {"format-tags", "Don't &Format Tags"},
      {"show-entities-expanded", "Show &Entities As Text"},
      {"show-comments", "Hide C&omments"},
      {"show-marked-sections", "Hide Ignored &Marked Sections"},
      {"show-invisibles", "Show &Invisibles@W\tAlt+Ctrl+I"},
      {"show-context-window", "Hide &Context View@W\tF12"},
      {"show-structure-window", "Hide &Structure View@W\tF11"},
      {"context-window-lines", "One-line Conte&xt View"},
      {"validate", "&Validate Document@W\tF9@X//"},
      {"check-rules", "Turn Rules &Checking Off/K"},
  };
  for (const Row& r : shown) EXPECT_EQ(text(r.name), r.text) << r.name;
  EXPECT_FALSE(bar.grayed[command_number("save-as")]);
  // Copy is grayed because the selection is a caret; the range selected further down brings it
  // back.
  EXPECT_TRUE(bar.grayed[command_number("copy")]);

  view->setShowTags(false);
  view->setFormatTags(false);
  view->setEntitiesAsText(true);
  view->setShowComments(false);
  view->setShowIgnoredSections(false);
  view->setContextPaneShown(false);
  view->setStructurePaneShown(false);
  // A range also changes the validate item from the document to the selection.
  view->setSelectionAt(element("P"), 0, 2);
  // The checker was on, so one toggle turns it off and the item must then offer to turn it on.
  view->document()->rulesChecker().toggle();
  view->updateCommandStates();
  view->setupMenu();
  // Invisibles and the one-line context view are not switched above, so their rows are not
  // repeated here.
  const Row hidden[] = {
      {"show-tags", "Show &Tags/W"},
      {"format-tags", "&Format Tags"},
      {"show-entities-expanded", "Show &Entities As Icons"},
      {"show-comments", "Show C&omments"},
      {"show-marked-sections", "Show Ignored &Marked Sections"},
      {"show-context-window", "Show &Context View@W\tF12"},
      {"show-structure-window", "Show &Structure View@W\tF11"},
      {"validate", "&Validate Selection@W\tF9@X//"},
      {"check-rules", "Turn Rules &Checking On/K"},
  };
  for (const Row& r : hidden) EXPECT_EQ(text(r.name), r.text) << r.name;
  EXPECT_FALSE(bar.grayed[command_number("copy")]);
}

TEST_F(DocViewShellTest, APlainTextWindowsMenuLeavesTheRulesTextsAlone) {
  TextDocView window;
  window.makeEmpty();
  window.updateCommandStates();
  window.setupMenu();
  // An empty text means that the shell did not write to this item. The bar is new for the test, so
  // nothing can be left over from another window.
  EXPECT_EQ(text("check-rules"), "");
  EXPECT_EQ(text("context-window-lines"), "");
  EXPECT_EQ(text("validate"), "&Validate Document@W\tF9@X//");
  EXPECT_TRUE(bar.grayed[command_number("show-tags")]);
  EXPECT_FALSE(bar.grayed[command_number("interpret")]);
}

// ---- the marks menu ----

win::HMENU marks_bar = win::HMENU();

// Number and text are joined, so one comparison checks the order, the command numbers and the
// names of the items together.
std::vector<std::string> marks_popup_items(win::HMENU popup) {
  std::vector<std::string> items;
  for (int i = 0; i < win::get_menu_item_count(popup); ++i) {
    char text[64] = {};
    win::get_menu_string(popup, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
    items.push_back(std::to_string(win::get_menu_item_id(popup, i)) + " " + text);
  }
  return items;
}

TEST_F(DocViewShellTest, TheMarksMenuNamesTheWindowsMarksAfterEditMarks) {
  load("<P>one two</P>");
  // This local menu hides the fixture's recording bar of the same name; the shell still reaches
  // that one through recording_bar.
  win::HMENU bar = win::create_menu();
  win::HMENU popup = win::create_popup_menu();
  int editMarks = command_number("edit-marks");
  win::append_menu(popup, win::MF_STRING, static_cast<uintptr_t>(editMarks), "Edit Marks");
  // An item after "Edit Marks" shows where the marks are inserted and that rebuilding the list
  // leaves other items alone.
  win::append_menu(popup, win::MF_STRING, 7, "Other");
  win::append_menu(bar, win::MF_POPUP, popup.value, "Edit");
  marks_bar = bar;
  DocViewShellAccess access;
  access.menuBar = []() -> FrameMenuBar* { return recording_bar; };
  // The marks are put into a real menu, so this test has to supply a menu handle besides the
  // recording bar.
  access.menuHandle = [] { return marks_bar; };
  set_doc_view_shell_access(access);

  std::string e = std::to_string(editMarks) + " Edit Marks";
  ASSERT_TRUE(view->addBookmark("alpha"));
  ASSERT_TRUE(view->addBookmark("beta"));
  view->updateMarksMenu();
  // Marks are numbered from 1000 in the order they were added.
  EXPECT_EQ(marks_popup_items(popup), (std::vector<std::string>{e, "1000 alpha", "1001 beta", "7 Other"}));
  view->removeBookmark("alpha");
  view->updateMarksMenu();
  // The numbers follow the position in the list and not the mark: with alpha gone, beta moves from
  // 1001 to 1000. The old items are removed before the new ones can be seen twice.
  EXPECT_EQ(marks_popup_items(popup), (std::vector<std::string>{e, "1000 beta", "7 Other"}));
  win::destroy_menu(bar);
  // The access set above stays in place until TearDown, so the handle is cleared once its menu is
  // destroyed.
  marks_bar = win::HMENU();
}

TEST_F(DocViewShellTest, EachMarkEnablesItsMenuItem) {
  load("<P>one two</P>");
  ASSERT_TRUE(view->addBookmark("alpha"));
  ASSERT_TRUE(view->addBookmark("beta"));
  view->updateCommandStates();
  EXPECT_EQ(view->commandState(1000), 1);
  EXPECT_EQ(view->commandState(1001), 1);
  // Two marks use 1000 and 1001, so the next number has no mark behind it and stays disabled.
  EXPECT_EQ(view->commandState(1002), 0);
  view->setupMenu();
  EXPECT_FALSE(bar.grayed.at(1000));
  EXPECT_FALSE(bar.grayed.at(1001));
  view->removeBookmark("beta");
  view->updateCommandStates();
  // One mark is left after the removal, so 1001 goes back to disabled and 1000 belongs to alpha.
  EXPECT_EQ(view->commandState(1001), 0);
}

// ---- the autosave reminder ----

TEST_F(DocViewShellTest, TheAutosaveQuestionCountsChangesInTheSingularAndPlural) {
  load("<P>one</P>");
  view->setWindowTitle("page.htm");
  view->setHasOwnFile(true);
  // These settings belong to the whole process, so the test sets them back at its end.
  setrc("warn_before_saving", "yes");
  struct Case {
    const char* limit;
    const char* expected;
  } cases[] = {
      {"1", "More than 1 change has been made to\npage.htm\nsince it was last saved.  Save it now? [Yes||No]"},
      {"2", "More than 2 changes have been made to\npage.htm\nsince it was last saved.  Save it now? [Yes||No]"},
  };
  for (const Case& c : cases) {
    setrc("max_changes_between_saves", c.limit);
    // Three changes are over both limits. The question quotes the limit and not the count, so the
    // first case says "1 change has" and the second "2 changes have".
    view->setChangeCount(3);
    // The answer No leaves this count at 0, which keeps the window silent. Setting it to 1 again
    // lets the second case ask.
    view->setAutosaveCount(1);
    notices.clear();
    notice_answer = 3;  // No: this reminder is off for the window
    view->remindToSave();
    ASSERT_EQ(notices.size(), 1u) << c.limit;
    EXPECT_EQ(notices[0], c.expected);
    EXPECT_EQ(view->autosaveCount(), 0);
    notices.clear();
    // The changes are still over the limit, so the silence comes from the earlier No.
    view->remindToSave();
    EXPECT_TRUE(notices.empty());
  }
  setrc("warn_before_saving", "no");
  setrc("max_changes_between_saves", "65000");
}

TEST_F(DocViewShellTest, ANeverSavedDocumentIsAskedAboutEvenWithoutTheWarningSetting) {
  load("<P>one</P>");
  view->setWindowTitle("Scratch1.htm");
  // The setting would allow saving without a question, but this window has no file of its own to
  // save into, so the question still comes and says so.
  setrc("warn_before_saving", "no");
  setrc("max_changes_between_saves", "1");
  view->setChangeCount(2);
  notice_answer = 3;
  view->remindToSave();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0],
            "More than 1 change has been made to\nScratch1.htm\nIt has not yet been saved in a file.\nSave it now? "
            "[Yes||No]");
  setrc("max_changes_between_saves", "65000");
}

TEST_F(DocViewShellTest, NoReminderWhileAScriptCommandRunsOrAGroupIsOpen) {
  load("<P>one</P>");
  setrc("max_changes_between_saves", "1");
  view->setChangeCount(2);
  // The depth is raised and lowered by hand to stand for a running script command; the two calls
  // must be paired, or later reminders would stay silent.
  raise_script_request_depth();
  view->remindToSave();
  lower_script_request_depth();
  EXPECT_TRUE(notices.empty());
  view->beginCommandGroup(10);
  view->remindToSave();
  view->endCommandGroup(false);
  EXPECT_TRUE(notices.empty());
  notice_answer = 3;
  // The same document and change count do bring the question now, which proves that the two
  // silences before came from the script and the open group.
  view->remindToSave();
  EXPECT_EQ(notices.size(), 1u);
  setrc("max_changes_between_saves", "65000");
}

// ---- closing ----

TEST_F(DocViewShellTest, AnUnchangedWindowClosesWithoutAQuestion) {
  load("<P>one</P>");
  // No change has been counted, so the close is allowed at once and no answer is needed.
  EXPECT_TRUE(view->askSaveChanges(false));
  EXPECT_TRUE(notices.empty());
}

TEST_F(DocViewShellTest, AReadOnlyFileOffersRenameAndSave) {
  load("<P>one</P>");
  char path[] = "/tmp/qv_readonly_XXXXXX";
  // mkstemp creates the file and returns it open. Just the name is needed, so the descriptor is
  // closed right away.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The file counts as unwritable whoever runs the test.
  DocViewShellAccess access;
  // The new access replaces the fixture's as a whole, so the menu bar and the save-as counter have
  // to be given again.
  access.menuBar = []() -> FrameMenuBar* { return recording_bar; };
  access.runSaveAs = [](DocView&) {
    ++save_as_runs;
    return true;
  };
  access.fileWritable = [](const char*) { return false; };
  set_doc_view_shell_access(access);
  view->setFileName(path);
  view->setWindowTitle("page.htm");
  view->setHasOwnFile(true);
  view->setChangeCount(1);

  // For the answers 1 and 3, Yes leads to the rename question and Cancel there keeps the window
  // open: two questions and no save-as. For 2 and 0, No closes after one question, and the 0 is
  // not used.
  struct Case {
    int answers[2];  // the save question, then the rename question
    bool closes;
    int saveAsRuns;
    size_t questions;
  } cases[] = {
      {{1, 1}, true, 1, 2},   // Yes, Rename and Save
      {{1, 3}, false, 0, 2},  // Yes, Cancel
      {{2, 0}, true, 0, 1},   // No
      {{3, 0}, false, 0, 1},  // Cancel
  };
  // Static, so that the lambda can read them without a capture. They are set again for each case,
  // and the index moves on by one with each question.
  static const int* answers;
  static size_t asked;
  shell_hooks().showNotice = [](const char* text, const char* caption, const char* first, const char* second,
                                const char* third) {
    record_notice(text, caption, first, second, third);
    return answers[asked++];
  };
  for (const Case& c : cases) {
    answers = c.answers;
    asked = 0;
    notices.clear();
    save_as_runs = 0;
    EXPECT_EQ(view->askSaveChanges(false), c.closes);
    EXPECT_EQ(save_as_runs, c.saveAsRuns);
    ASSERT_EQ(notices.size(), c.questions);
    EXPECT_EQ(notices[0], "Save Changes to page.htm? [  &Yes  |  &No   |&Cancel]");
    if (c.questions == 2) {
      EXPECT_EQ(notices[1],
                "The file page.htm is unwritable.\nYou must rename the document to save your changes. "
                "[Rename and Save||Cancel]");
    }
  }
  std::remove(path);
}

// ---- the busy section ----

TEST_F(DocViewShellTest, TheBusySectionUpdatesStatesAtItsOutermostEnd) {
  load("<P>one two</P>");
  DocNode* p = element("P");
  view->setSelectionAt(p, 0, 3);
  // The states have not been computed for this selection yet; from here on they wait for the end
  // of the outer section.
  view->beginBusy();
  view->beginBusy();
  // The same node, both ranges non-empty, no child inside: not a change
  // of the selection, so only the states are brought up to date.
  view->setSelectionAt(p, 0, 2);
  view->endBusy();
  EXPECT_FALSE(enabled(*view, "copy"));  // not yet: an inner end
  view->endBusy();
  // The outermost end computes the states, and the range from 0 to 2 makes copy live.
  EXPECT_TRUE(enabled(*view, "copy"));
  // The snapshot keeps the selection from the start of the section, which ended at 3, although the
  // selection now ends at 2.
  EXPECT_EQ(view->busySnapshot().end, 3u);
}

// ---- activation, with a frame ----

std::vector<int16_t> toolbar_enabled;
// The frame handed out by the construction hook, which has no capture to hold it.
DocumentFrame* attached_frame = nullptr;

class ActivationTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    saved_ = doc_view_shell_hooks();
    install_doc_view_shell();
    doc_view_shell_hooks().clipboardHasText = [] { return false; };
    // The hook receives the full list of live commands each time, so the stored list is replaced
    // and not added to.
    view_shell_hooks().enableOnlyToolbarCommands = [](const int16_t* commands, int count) {
      toolbar_enabled.assign(commands, commands + count);
    };
    toolbar_enabled.clear();
    open("<P>one two</P>", false);
    // The window takes the frame as its own.
    attached_frame = frame.get();
    // The view picks up its frame through this hook while attaching. The hook is removed right
    // after, so no other window can take the same frame.
    document_shell_hooks().frameUnderConstruction = [] { return attached_frame; };
    view->attachFrame();
    document_shell_hooks().frameUnderConstruction = nullptr;
    ASSERT_EQ(view->frame(), frame.get());
  }
  void TearDown() override {
    doc_view_shell_hooks() = saved_;
    attached_frame = nullptr;
    FrameTest::TearDown();
  }
  bool onToolbar(const char* name) {
    int number = command_number(name);
    return std::find(toolbar_enabled.begin(), toolbar_enabled.end(), number) != toolbar_enabled.end();
  }
  DocViewShellHooks saved_;
};

TEST_F(ActivationTest, TheMainViewHoldsTheWindowsViewDataWhileItIsActive) {
  ViewWindow* main = view->mainView();
  ASSERT_NE(main, nullptr);
  // The point 5, 6 is the main view's own value. Activation sets it aside and lends the window's
  // data instead, which is still empty, so the point reads 0, 0.
  main->setUserPoint(5, 6);
  view->activate();
  EXPECT_EQ(view->viewDataHolder(), main);
  EXPECT_FALSE(main->userPoint().x || main->userPoint().y);  // the window's word: none yet
  main->setUserPoint(7, 8);
  view->activate();  // again: the word stays lent
  // If a second activation lent the data again, 7, 8 would be lost here, and the view's own 5, 6
  // with it.
  EXPECT_EQ(main->userPoint().x, 7);
  view->deactivate();
  EXPECT_EQ(view->viewDataHolder(), nullptr);
  // Deactivation works in both directions: the window takes 7, 8 back and the view gets its own 5,
  // 6 again.
  EXPECT_EQ(main->userPoint().x, 5);
  EXPECT_TRUE(view->viewData().set);
  EXPECT_EQ(view->viewData().x, 7);
  EXPECT_EQ(view->viewData().y, 8);
  view->activate();
  // The window's kept point returns with the next activation.
  EXPECT_EQ(main->userPoint().y, 8);
  // A main view that goes gives the word back first.
  frame.reset();
  // The view was still active when its frame went, so the window must have taken its data back
  // before the view was destroyed.
  EXPECT_EQ(view->viewDataHolder(), nullptr);
  EXPECT_EQ(view->viewData().x, 7);
}

TEST_F(ActivationTest, TheToolbarsFollowTheCommandStates) {
  DocNode* p = element("P");
  view->setSelectionAt(p, 1, 1);
  view->activate();
  EXPECT_TRUE(onToolbar("save-as"));
  EXPECT_TRUE(onToolbar("show-tags"));
  EXPECT_FALSE(onToolbar("copy"));
  EXPECT_FALSE(onToolbar("interpret"));
  // A busy section that leaves the selection where it was still brings
  // the toolbars up to date.
  toolbar_enabled.clear();
  // The list was emptied just before, so finding a command in it afterwards proves that the end of
  // the section sent a new one.
  view->beginBusy();
  view->setSelectionAt(p, 1, 1);
  view->endBusy();
  EXPECT_TRUE(onToolbar("save-as"));
  // A selection made inside one: copy joins.
  view->beginBusy();
  view->setSelectionAt(p, 0, 3);
  view->endBusy();
  // The range was selected inside the section, and no explicit update follows it; ending the
  // section is enough.
  EXPECT_TRUE(onToolbar("copy"));
}

// F11 and F12 show and hide the side panes of a window whose frame has
// them; without the structure view the three pane commands are greyed.
class PaneTest : public ActivationTest {};

TEST_F(PaneTest, ThePaneCommandsShowAndHideThePanesTheFrameHas) {
  install_doc_view_shell();
  view->activate();
  EXPECT_FALSE(onToolbar("show-structure-window")) << "the frame has no side panes";
  EXPECT_FALSE(onToolbar("show-context-window"));
  // The frame goes before the window, so that its main view can still give the window's data back.
  frame.reset();
  view.reset();
  DocumentFrame::forgetStructureViewSetting();  // read once per run
  // The second argument asks for a frame with side panes, unlike the window that the fixture
  // opened.
  open("<P>one two</P>", true);
  // The pointer still names the frame destroyed above and must be set to the new one before
  // attaching.
  attached_frame = frame.get();
  document_shell_hooks().frameUnderConstruction = [] { return attached_frame; };
  view->attachFrame();
  document_shell_hooks().frameUnderConstruction = nullptr;
  ASSERT_TRUE(frame->hasStructurePane());
  view->activate();
  EXPECT_TRUE(onToolbar("show-structure-window"));
  EXPECT_TRUE(onToolbar("show-context-window"));
  EXPECT_TRUE(onToolbar("context-window-lines"));

  // A pane that does not exist counts as not visible.
  auto visible = [](ViewWindow* pane) { return pane && win::is_window_visible(pane->handle()); };
  // How wide a pane is seen: a pane shown with no width is not seen.
  auto seenWidth = [&](ViewWindow* pane) {
    // The rectangle starts as zeros, so a hidden pane measures 0 without being asked for its size.
    win::RECT r{};
    if (visible(pane)) win::get_window_rect(pane->handle(), &r);
    return r.right - r.left;
  };
  // A new frame shows the page alone; the toggle shows the outline beside
  // it, hides it, and shows it again as wide as it was.
  EXPECT_EQ(seenWidth(frame->structureView()), 0);
  EXPECT_FALSE(view->structurePaneShown());
  app_toggle_structure_pane(view.get());
  // Pending messages are handled before measuring, so that the panes have their new sizes.
  win::test::pump();
  // The first shown width is kept for the check after hiding and showing again, which must give
  // exactly this width.
  const int outlineWidth = seenWidth(frame->structureView());
  EXPECT_GT(outlineWidth, 0);
  EXPECT_GT(seenWidth(view->mainView()), outlineWidth);
  EXPECT_TRUE(view->structurePaneShown());
  app_toggle_structure_pane(view.get());
  win::test::pump();
  EXPECT_EQ(seenWidth(frame->structureView()), 0);
  EXPECT_FALSE(view->structurePaneShown());
  app_toggle_structure_pane(view.get());
  win::test::pump();
  EXPECT_EQ(seenWidth(frame->structureView()), outlineWidth);
  EXPECT_TRUE(view->structurePaneShown());

  ASSERT_TRUE(visible(frame->contextPane()));
  app_toggle_context_pane(view.get());
  win::test::pump();
  EXPECT_FALSE(visible(frame->contextPane()));
  app_toggle_context_pane(view.get());
  // The test does not assume which line setting the pane starts with; it checks that the toggle
  // changes it.
  const bool oneLine = frame->contextPane()->isOneLine();
  app_toggle_context_lines(view.get());
  EXPECT_NE(frame->contextPane()->isOneLine(), oneLine);
}

}  // namespace
