// The document list as the shell keeps it: the active window and the
// command chain, closing windows, the Window menu, the application's menu
// set-up, the Window-menu and recent-file commands through the dispatcher,
// and the Open Documents dialog.  The product's application object is
// made once, in batch mode, so that no question ever waits for an answer;
// the menu is one the test builds.  Windows "in the main frame" get a
// document frame without a window of its own.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_menus.h"
#include "app/program/editor_application.h"
#include "app/menus/menu_bar_spec.h"
#include "app/menus/menu_items.h"
#include "app/files/open_command.h"
#include "app/commands/open_documents_dialog.h"
#include "app/files/recent_files.h"
#include "app/shell/shell_hooks.h"
#include "application_starter.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/editing/document_object.h"
#include "document/command/null_context.h"
#include "gui/toolkit/list_item.h"
#include "h/command_numbers.h"
#include "platform/qt/menus.h"
#include "platform/qt/test_support.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/docwindow/text_doc_view.h"
#include "views/window/view_shell_hooks.h"
#include "tests/support/test_pictures.h"

namespace {

EditorApplication& application() {
  app_test::ApplicationSetup setup;
  setup.name = "doclist";
  setup.settings = "open_market_template_offer =\n";
  return *app_test::start_application(setup).application;
}

// A document window that counts what it is told.
class CountingWindow : public DocView {
 public:
  explicit CountingWindow(const char* title) { setTitle(title); }
  ~CountingWindow() override { ++destroyed(); }
  void activate() override {
    ++activated;
    DocView::activate();
  }
  void deactivate() override {
    ++deactivated;
    DocView::deactivate();
  }
  static int& destroyed() {
    static int count = 0;
    return count;
  }
  int activated = 0;
  int deactivated = 0;
};

win::HMENU test_menu = win::HMENU();

// File (new, open, close-file, exit), Tools (preferences, record-macro)
// and Window (mdi-next, next-file, a separator).
win::HMENU make_menu() {
  win::HMENU bar = win::create_menu();
  win::HMENU file = win::create_popup_menu();
  win::append_menu(file, win::MF_STRING, 288, "New");
  win::append_menu(file, win::MF_STRING, 297, "Open");
  win::append_menu(file, win::MF_STRING, cmd::kCloseFile, "Close");
  win::append_menu(file, win::MF_STRING, 317, "Exit");
  win::append_menu(bar, win::MF_POPUP, file.value, "File");
  win::HMENU view = win::create_popup_menu();
  for (int command : {408, 405, 395, 385}) win::append_menu(view, win::MF_STRING, static_cast<uintptr_t>(command), "v");
  win::append_menu(bar, win::MF_POPUP, view.value, "View");
  win::HMENU tools = win::create_popup_menu();
  win::append_menu(tools, win::MF_STRING, cmd::kPreferences, "Options");
  win::append_menu(tools, win::MF_STRING, 320, "Record");
  win::append_menu(bar, win::MF_POPUP, tools.value, "Tools");
  win::HMENU window = win::create_popup_menu();
  win::append_menu(window, win::MF_STRING, cmd::kMdiNext, "Next Window");
  win::append_menu(window, win::MF_STRING, cmd::kNextFile, "Next File");
  win::append_menu(window, win::MF_SEPARATOR, 0, nullptr);
  win::append_menu(bar, win::MF_POPUP, window.value, "Window");
  return bar;
}

// "id text" of each item of the popup, "check" added for a checked one.
std::vector<std::string> items(win::HMENU popup) {
  std::vector<std::string> out;
  for (int i = 0; i < win::get_menu_item_count(popup); ++i) {
    char text[64] = {};
    win::get_menu_string(popup, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
    std::string item = std::to_string(win::get_menu_item_id(popup, i)) + " " + text;
    if (win::get_menu_state(popup, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_CHECKED) item += " check";
    out.push_back(item);
  }
  return out;
}

struct Seen {
  int installs = 0;
  std::vector<int> toolbarCounts;
  std::vector<int> dialogs;
};
Seen& seen() {
  static Seen s;
  return s;
}

class DocumentListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = &application();
    savedShell_ = shell_hooks();
    savedViews_ = view_shell_hooks();
    savedSettings_ = app_settings();
    seen() = Seen();
    CountingWindow::destroyed() = 0;
    clear_recent_files();
    test_menu = make_menu();
    ApplicationMenuAccess access;
    access.menuHandle = [] { return test_menu; };
    set_application_menu_access(access);
    shell_hooks().installMenuBar = [] { ++seen().installs; };
    view_shell_hooks().enableOnlyToolbarCommands = [](const int16_t*, int count) {
      seen().toolbarCounts.push_back(count);
    };
    file_command_hooks().showDialog = [](int number) { seen().dialogs.push_back(number); };
  }

  void TearDown() override {
    app_->setActiveDocument(nullptr);
    while (DocumentObject* window = app_->documents().at(0)) {
      app_->removeDocument(window);
      delete window;
    }
    frames_.clear();
    clear_recent_files();
    set_application_menu_access(ApplicationMenuAccess());
    win::destroy_menu(test_menu);
    test_menu = win::HMENU();
    file_command_hooks().showDialog = nullptr;
    shell_hooks() = savedShell_;
    view_shell_hooks() = savedViews_;
    app_settings() = savedSettings_;
  }

  // A window in the main frame (framed) or in none, added to the list.
  CountingWindow* add(const char* title, bool framed = true) {
    auto* window = new CountingWindow(title);
    if (framed) {
      frames_.push_back(std::make_unique<DocumentFrame>(window));
      static DocumentFrame* attaching = nullptr;
      attaching = frames_.back().get();
      auto previous = document_shell_hooks().frameUnderConstruction;
      document_shell_hooks().frameUnderConstruction = [] { return attaching; };
      window->attachFrame();
      document_shell_hooks().frameUnderConstruction = previous;
    }
    app_->addDocument(window);
    return window;
  }

  bool send(int16_t number, void* pointer = nullptr) {
    CommandRequest request(number, pointer);
    return dispatch_command(CommandContext::chainHead(), request);
  }

  std::vector<std::string> windowEntries() {
    std::vector<std::string> all = items(menu_popup_with(test_menu, cmd::kNextFile));
    return std::vector<std::string>(all.begin() + 3, all.end());  // past mdi-next, next-file, separator
  }

  EditorApplication* app_ = nullptr;
  std::vector<std::unique_ptr<DocumentFrame>> frames_;
  ShellHooks savedShell_;
  ViewShellHooks savedViews_;
  AppSettings savedSettings_;
};

// The old window is told it lost the activation and leaves the chain; the
// new one joins right after the dispatcher and is told it has it.  With no
// window the toolbars get an empty state list.
TEST_F(DocumentListTest, TheActiveWindowIsToldAndLinkedIntoTheChain) {
  CountingWindow* first = add("a.htm", false);
  EXPECT_EQ(first->activated, 1);
  EXPECT_EQ(CommandContext::chainHead()->next(), first);
  CountingWindow* second = add("b.htm", false);
  EXPECT_EQ(first->deactivated, 1);
  EXPECT_EQ(second->activated, 1);
  EXPECT_EQ(CommandContext::chainHead()->next(), second);
  EXPECT_EQ(second->next(), app_);
  app_->setActiveDocument(second);  // already active: nothing
  EXPECT_EQ(second->activated, 1);
  seen().toolbarCounts.clear();
  app_->setActiveDocument(nullptr);
  EXPECT_EQ(second->deactivated, 1);
  EXPECT_EQ(CommandContext::chainHead()->next(), app_);
  ASSERT_FALSE(seen().toolbarCounts.empty());
  EXPECT_EQ(seen().toolbarCounts.front(), 0);
}

// Three windows: 3000 to 3002 after next-file and its separator, the check
// on the active one; closing one takes 3002 away and relabels the rest.
TEST_F(DocumentListTest, TheWindowMenuListsTheWindowsAndChecksTheActiveOne) {
  CountingWindow* a = add("a.htm");
  CountingWindow* b = add("b.htm");
  add("c.htm");
  EXPECT_EQ(windowEntries(), (std::vector<std::string>{"3000 &1 a.htm", "3001 &2 b.htm", "3002 &3 c.htm check"}));
  app_->setActiveDocument(a);
  EXPECT_EQ(windowEntries(), (std::vector<std::string>{"3000 &1 a.htm check", "3001 &2 b.htm", "3002 &3 c.htm"}));
  app_->closeDocumentWindow(b);
  EXPECT_EQ(CountingWindow::destroyed(), 1);
  EXPECT_EQ(windowEntries(), (std::vector<std::string>{"3000 &1 a.htm check", "3001 &2 c.htm"}));
  // A new title shows at once.
  a->setWindowTitle("renamed");
  EXPECT_EQ(windowEntries(), (std::vector<std::string>{"3000 &1 renamed check", "3001 &2 c.htm"}));
}

// The first nine entries carry their number as access key; the tenth has
// none, and an ampersand in a title is a plain character, no access key.
TEST_F(DocumentListTest, TheWindowMenuNumbersItsFirstNineEntries) {
  add("R&D.htm");
  for (int i = 2; i <= 10; ++i) add((std::to_string(i) + ".htm").c_str());
  const std::vector<std::string> entries = windowEntries();
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries[0], "3000 &1 R&&D.htm");
  EXPECT_EQ(entries[8], "3008 &9 9.htm");
  EXPECT_EQ(entries[9], "3009 10.htm check");
}

// Closing the active window hands the activation to another window of the
// same frame, from the closed one on in list order; closing another window
// leaves the active one alone.
TEST_F(DocumentListTest, ClosingTheActiveWindowActivatesTheNextOfItsFrame) {
  CountingWindow* a = add("a.htm");
  CountingWindow* b = add("b.htm");
  CountingWindow* c = add("c.htm");
  app_->setActiveDocument(b);
  EXPECT_EQ(app_->closeDocumentWindow(b), c);
  EXPECT_EQ(active_document(), c);
  EXPECT_EQ(CommandContext::chainHead()->next(), c);
  EXPECT_EQ(app_->closeDocumentWindow(a), c);
  EXPECT_EQ(active_document(), c);
  EXPECT_EQ(app_->documents().count(), 1);
  EXPECT_EQ(CountingWindow::destroyed(), 2);
}

// The main frame's last window: when a new menu-bar description was set
// meanwhile, the bar is built from it again and the menus need set-up; a
// bar that shows the description stays.
TEST_F(DocumentListTest, ClosingTheOnlyWindowRestoresTheApplicationsMenuBar) {
  struct Case {
    bool newDescription;
    int installs;
  };
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.newDescription);
    seen().installs = 0;
    app_->setMenuBarSpec(new MenuBarSpec());
    app_->setMenuBarShown(true);
    CountingWindow* only = add("only.htm");
    if (c.newDescription) app_->setMenuBarSpec(new MenuBarSpec());
    app_->clearMenuNeedsSetup();
    EXPECT_EQ(app_->closeDocumentWindow(only), nullptr);
    EXPECT_EQ(active_document(), nullptr);
    EXPECT_EQ(seen().installs, c.installs);
    if (c.newDescription) {
      EXPECT_TRUE(app_->menuNeedsSetup());
    }
    EXPECT_TRUE(windowEntries().empty());
  }
}

// Entry 3000 + n activates the n-th listed window after the first, through
// the dispatcher; an entry beyond the list does nothing.  next-file with a
// window brings that one forward.
TEST_F(DocumentListTest, WindowEntriesAndNextFileGoThroughTheDispatcher) {
  CountingWindow* first = add("a.htm");
  CountingWindow* second = add("b.htm");
  CountingWindow* third = add("c.htm");
  app_->setActiveDocument(first);
  EXPECT_TRUE(send(3002));
  EXPECT_EQ(active_document(), third);
  EXPECT_TRUE(send(3003));
  EXPECT_EQ(active_document(), third);
  EXPECT_TRUE(send(cmd::kNextFile, second));
  EXPECT_EQ(active_document(), second);
}

// A recent entry whose window is open brings that window forward and
// opens nothing.
TEST_F(DocumentListTest, ARecentEntryOfAnOpenFileBringsItsWindowForward) {
  CountingWindow* open = add("b.htm");
  add("c.htm");
  add_recent_file("/nowhere/b.htm", open);
  EXPECT_TRUE(send(254));
  EXPECT_EQ(active_document(), open);
  EXPECT_EQ(app_->documents().count(), 2);
  EXPECT_TRUE(seen().dialogs.empty());
}

// The items each layer enables, the next-file entries only when another
// window shares the frame, the check on the view the active window shows.
TEST_F(DocumentListTest, TheMenuSetUpEnablesTheApplicationsItems) {
  app_->setMenuNeedsSetup(true);
  app_->setupMenu();
  for (int on : {cmd::kNew, cmd::kOpen, cmd::kExit, cmd::kRecordMacro, cmd::kPreferences})
    EXPECT_FALSE(menu_is_grayed(test_menu, on)) << on;
  for (int off : {cmd::kCloseFile, cmd::kNextFile, cmd::kShowWysiwygView}) EXPECT_TRUE(menu_is_grayed(test_menu, off)) << off;
  EXPECT_EQ(menu_item_text(test_menu, 320), "&Record New Macro");
  EXPECT_FALSE(app_->menuNeedsSetup());

  CountingWindow* one = add("a.htm");
  app_->setupMenu();
  EXPECT_FALSE(menu_is_grayed(test_menu, cmd::kCloseFile));
  EXPECT_TRUE(menu_is_grayed(test_menu, cmd::kNextFile));
  EXPECT_TRUE(menu_is_checked(test_menu, 405));  // tags are shown at first
  EXPECT_FALSE(menu_is_checked(test_menu, 408));
  one->setShowTags(false);
  add("b.htm");
  app_->setActiveDocument(one);
  app_->setupMenu();
  EXPECT_FALSE(menu_is_grayed(test_menu, cmd::kNextFile));
  EXPECT_FALSE(menu_is_grayed(test_menu, 3001));
  EXPECT_TRUE(menu_is_checked(test_menu, 408));

  auto* text = new TextDocView();
  app_->addDocument(text);
  app_->setupMenu();
  EXPECT_TRUE(menu_is_checked(test_menu, 395));
  EXPECT_FALSE(menu_is_checked(test_menu, 408));
}

// Nothing asks for a set-up: the menu stays as the last one left it.
TEST_F(DocumentListTest, NoSetUpWhenNothingAsksForIt) {
  app_->setMenuNeedsSetup(true);
  app_->setupMenu();
  ASSERT_FALSE(menu_is_grayed(test_menu, 288));
  app_->setupMenu();
  EXPECT_FALSE(menu_is_grayed(test_menu, 288));
}

// The accessibility item follows its setting: inserted after Options with
// a separator, removed with it again.
TEST_F(DocumentListTest, TheAccessibilityItemFollowsItsSetting) {
  win::HMENU tools = menu_popup_with(test_menu, cmd::kPreferences);
  std::vector<std::string> before = items(tools);
  app_settings().activate_acctools = true;
  for (int pass = 0; pass < 2; ++pass) {
    app_->setMenuNeedsSetup(true);
    app_->setupMenu();
  }
  EXPECT_EQ(items(tools), (std::vector<std::string>{"312 Options", "438 Visual Dynamic &Keyboard...\tCtrl+T", "0 ",
                                                    "320 &Record New Macro"}));
  // The accessibility tools' link serves it.
  EXPECT_FALSE(menu_is_grayed(test_menu, cmd::kAccessibilityTools));
  app_settings().activate_acctools = false;
  app_->setMenuNeedsSetup(true);
  app_->setupMenu();
  EXPECT_FALSE(menu_has_item(test_menu, cmd::kAccessibilityTools));
  EXPECT_EQ(items(tools).size(), before.size());
}

// The dialog's rows are the listed windows' titles, the active one
// selected; a row brings its window forward; the buttons run their
// commands.
TEST_F(DocumentListTest, TheOpenDocumentsDialogListsAndActivatesWindows) {
  CountingWindow* a = add("a.htm");
  add("b.htm");
  OpenDocumentsDialog dialog(win::HWND(), true);
  dialog.refill();
  auto* list = static_cast<ListItem*>(dialog.listItemById(OpenDocumentsDialog::kListId));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_STREQ(list->bufferedRow(0), "a.htm");
  EXPECT_STREQ(list->bufferedRow(1), "b.htm");
  EXPECT_TRUE(list->isRowSelected(1));
  EXPECT_STREQ(dialog.getItemLabel(OpenDocumentsDialog::kNewId), "New...");
  EXPECT_STREQ(dialog.getItemLabel(OpenDocumentsDialog::kImportId), "Import...");
  dialog.show(true);
  win::test::pump();
  QImage shot = win::test::grab(dialog.handle());
  shot.save(QString::fromStdString(test_picture_path("open_documents_dialog.png")));
  // Down the list's middle: the first row on white, then the second row in
  // the selection colour (navy, shaded by the focus frame of the focused
  // list).
  auto navy = [](QRgb c) { return qRed(c) < 0x20 && qGreen(c) < 0x20 && qBlue(c) > 0x60; };
  int selectedTop = -1;
  for (int y = 0; y < shot.height() && selectedTop < 0; ++y)
    if (navy(shot.pixel(100, y))) selectedTop = y;
  ASSERT_GT(selectedTop, 10);
  EXPECT_EQ(shot.pixel(100, selectedTop - 3) & 0xFFFFFF, 0xFFFFFFu);
  dialog.activateRow(0);
  EXPECT_EQ(active_document(), a);
  dialog.findButton(OpenDocumentsDialog::kOpenId)->activate(0, 0);
  EXPECT_EQ(seen().dialogs, std::vector<int>{0});

  OpenDocumentsDialog plain(win::HWND(), false);
  EXPECT_STREQ(plain.getItemLabel(OpenDocumentsDialog::kNewId), " New ");
  EXPECT_EQ(plain.findButton(OpenDocumentsDialog::kImportId), nullptr);
  // Without a main window the command settles with nothing to show.
  EXPECT_TRUE(send(75));
  EXPECT_EQ(open_documents_dialog(), nullptr);
}

// The paths of the four entries, first first.
std::vector<std::string> recent_paths() {
  std::vector<std::string> out;
  for (int16_t command = 254; command <= 257; ++command) out.push_back(recent_file_entry(command)->path);
  return out;
}

// Noting a window's file: nothing without a frame or for save; nothing
// when its entry already names the file; a new name joins the top.
TEST_F(DocumentListTest, NotingAWindowsFileFollowsItsEntry) {
  DocumentObject loose;
  loose.setFilePath("/loose.htm");
  note_recent_file(&loose, 188);
  EXPECT_TRUE(recent_file_entry(254)->path.empty());

  CountingWindow* framed = add("first.htm");
  framed->setFilePath("/first.htm");
  note_recent_file(framed, 343);  // save
  EXPECT_TRUE(recent_file_entry(254)->path.empty());
  note_recent_file(framed, 188);
  add_recent_file("/other.htm", nullptr);
  note_recent_file(framed, 188);  // its entry names the file: it stays second
  EXPECT_EQ(recent_paths(), (std::vector<std::string>{"/other.htm", "/first.htm", "", ""}));
  framed->setFilePath("/renamed.htm");
  note_recent_file(framed, 344);  // save-as
  EXPECT_EQ(recent_paths(), (std::vector<std::string>{"/renamed.htm", "/other.htm", "/first.htm", ""}));
  EXPECT_EQ(recent_file_entry(254)->window, framed);
  EXPECT_EQ(recent_file_entry(256)->window, nullptr);
  // A closed window leaves its entry, which keeps the path.
  app_->closeDocumentWindow(framed);
  EXPECT_EQ(recent_file_entry(254)->window, nullptr);
  EXPECT_EQ(recent_file_entry(254)->path, "/renamed.htm");
}

}  // namespace
