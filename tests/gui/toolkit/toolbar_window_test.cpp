// The toolbar frame level: the main frame's window, dock and "Standard"
// toolbar, its menu texts, and the Toolbars dialog driven by clicks.
#include "gui/toolkit/toolbar_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/shell_link.h"
#include "gui/dialogs/toolbars_dialog.h"
#include "h/dialog_numbers.h"
#include "platform/qt/button_control.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "tests/gui/fake_toolbar.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

using guitest::FakeToolbar;

// At namespace scope so that the hook set in SetUp, which captures nothing, can reach it.
std::vector<int> help_contexts;

// The shell's main frame class, as small as the tests need: the frame's
// WM_CREATE makes one child (the MDI client's place).
win::LRESULT MainFrameTestProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_CREATE)
    win::create_window(0, guitest::plain_class(), "client", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 10, 10, window,
                       win::HMENU(), win::kInstance, nullptr);
  return win::def_window_proc(window, message, wparam, lparam);
}

void register_main_frame_class() {
  // The class stays registered for the whole process, so later tests must not register it again.
  static bool done = false;
  if (done) return;
  done = true;
  win::WNDCLASS wc;
  wc.lpfnWndProc = MainFrameTestProc;
  wc.cbWndExtra = 8;
  wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
  // Must be the class name that ToolbarWindow asks for when it makes a main frame; the first test
  // checks it.
  wc.lpszClassName = "NVFrame1";
  win::register_class(wc);
}

class ToolbarWindowTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    // The class and the hooks must be in place before a test constructs a main frame, because the
    // constructor makes the window and the standard toolbar straight away.
    register_main_frame_class();
    help_contexts.clear();
    shell_link().makeToolbar = [](const char* name, win::HWND parent) -> DockableToolbar* {
      // The frame asks for its toolbar by an internal name, and the fake turns that name into the
      // visible title. Other names serve as their own titles.
      return new FakeToolbar(parent, std::string(name) == "standard_toolbar" ? "Standard" : name, 120);
    };
    shell_link().showHelpContext = [](int context) { help_contexts.push_back(context); };
  }
  guitest::RecordingDispatcher dispatcher;
};

// Keeps texts and states in maps in place of a real menu, so tests can read back what the frame
// sent.
struct MenuTexts : FrameMenuBar {
  void setItemText(int command, const char* text) override { texts[command] = text; }
  // The flag means disable, so it is stored inverted.
  void enableItem(int command, bool disable) override { enabled[command] = !disable; }
  std::string itemText(int command) const override {
    auto it = texts.find(command);
    return it == texts.end() ? "" : it->second;
  }
  std::map<int, std::string> texts;
  std::map<int, bool> enabled;
};

// A virtual call made in the base constructor would not reach this override, so the tests rely on
// the menu bar being made after that constructor has finished.
struct MenuFrame : ToolbarWindow {
  MenuFrame() : ToolbarWindow("Main", kMainFrameKind) {}
  FrameMenuBar* makeMenuBar() override { return new MenuTexts; }
};

}  // namespace

TEST_F(ToolbarWindowTest, TheMainFrameMakesItsWindowDockAndStandardToolbar) {
  ToolbarWindow frame("Quorvel PRO", kMainFrameKind);
  ASSERT_TRUE(frame.window());
  char cls[32] = {};
  win::get_class_name(frame.window(), cls, sizeof cls);
  EXPECT_STREQ(cls, "NVFrame1");
  EXPECT_EQ(ToolbarWindow::ofWindow(frame.window()), &frame);
  // A window that belongs to no ToolbarWindow gives null.
  EXPECT_EQ(ToolbarWindow::ofWindow(guitest::make_frame(0, 0, 50, 50)), nullptr);
  ASSERT_TRUE(frame.firstChild());
  EXPECT_EQ(win::get_parent(frame.firstChild()), frame.window());
  ASSERT_NE(frame.dock(), nullptr);
  EXPECT_EQ(win::get_parent(frame.dock()->window()), frame.window());
  ASSERT_NE(frame.firstToolbar(), nullptr);
  EXPECT_STREQ(frame.firstToolbar()->title(), "Standard");
  EXPECT_EQ(win::get_parent(frame.firstToolbar()->window()), frame.dock()->window());
  EXPECT_EQ(frame.menuItemText(5), "");
  frame.setMenuItemText(5, "&Undo");
  // This frame has no menu bar object, so the text is dropped and reading it gives an empty
  // string.
  EXPECT_EQ(frame.menuItemText(5), "");
  // Another kind of frame makes no window of its own here.
  ToolbarWindow other("Doc", 12);
  EXPECT_FALSE(other.window());
  EXPECT_EQ(other.dock(), nullptr);
}

TEST_F(ToolbarWindowTest, MenuTextsGoToTheMenuBarObject) {
  MenuFrame frame;
  frame.setMenuItemText(5, "&Undo Typing");
  EXPECT_EQ(frame.menuItemText(5), "&Undo Typing");
  EXPECT_EQ(frame.menuItemText(6), "");
}

TEST_F(ToolbarWindowTest, DialogRequestsOfEveryFrameGoToTheMainFramesRegistry) {
  // Factories are registered by dialog number for the whole process and not for one frame, which
  // is why the test removes this one at its end.
  register_dialog_factory(dlg::kInsertEntity, [](int, win::HWND) -> DialogBase* {
    auto* dialog = new DialogBase("Insert Entity", win::HWND(), nullptr, nullptr, 1, false);
    // Id 10 finds the button within the dialog, and 77 is the command whose state it follows.
    new ButtonItem("Insert", nullptr, nullptr, 10, dialog, false, 77);
    return dialog;
  });
  {
    MenuFrame frame;
    // Static so that the hook below can read it without a capture. It is assigned separately
    // because a static's initializer runs only once.
    static win::HWND main;
    main = frame.window();
    shell_link().mainWindow = [] { return main; };
    ToolbarWindow document("Doc", 12);
    // Asked of the document frame, but the dialog must end up in the main frame's registry.
    DialogBase* made = document.dialog(dlg::kInsertEntity);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&dialog_registry(), &frame.dialogRegistry());
    EXPECT_TRUE(frame.isDialogCreated(dlg::kInsertEntity));
    EXPECT_EQ(frame.dialog(dlg::kInsertEntity), made);

    // The document frame has no dialogs of its own, so the button changes only if the command
    // state is passed to the main frame's registry.
    document.setCommandDisabled(77, true);
    EXPECT_FALSE(made->findItem(10)->isEnabled());
    frame.enableCommand(77);
    EXPECT_TRUE(made->findItem(10)->isEnabled());
    // Enabling a command also reaches the menu bar, not just the dialogs.
    EXPECT_TRUE(static_cast<MenuTexts*>(frame.menuBar())->enabled[77]);

    // Forgetting drops only the registry's entry. The dialog itself still exists, so the test
    // deletes it, in this order so that the registry does not keep a dead pointer.
    frame.forgetDialog(dlg::kInsertEntity);
    EXPECT_FALSE(frame.isDialogCreated(dlg::kInsertEntity));
    delete made;
    // Cleared while the frame still lives, so that the hook does not go on answering with a
    // destroyed window.
    shell_link().mainWindow = nullptr;
  }
  register_dialog_factory(dlg::kInsertEntity, nullptr);
}

namespace {

// A main frame with three toolbars in two rows, and a Toolbars dialog
// whose scheduled clicks run once it is open.
class ToolbarsDialogTest : public ToolbarWindowTest {
 protected:
  void SetUp() override {
    // Installs the class and the toolbar hook that the frame's constructor needs on the next line.
    ToolbarWindowTest::SetUp();
    frame = std::make_unique<ToolbarWindow>("Main", kMainFrameKind);
    standard = static_cast<FakeToolbar*>(frame->firstToolbar());
    format = new FakeToolbar(frame->dock()->window(), "Formatting Toolbar", 100);
    palette = new FakeToolbar(frame->dock()->window(), "Tags", 60);
    // Hidden before the layout, so the dock starts with two rows and the dialog with boxes 1, 1,
    // 0.
    palette->shown = false;
    // The chain linked here gives the order in which the dialog numbers its boxes: 100 standard,
    // 101 formatting, 102 tags.
    standard->next = format;
    format->next = palette;
    frame->dock()->setWidth(200);
    frame->dock()->layoutRows(standard);
    static win::HWND main;
    main = frame->window();
    shell_link().mainWindow = [] { return main; };
  }
  void TearDown() override {
    frame.reset();
    ToolbarWindowTest::TearDown();
  }
  // Runs the dialog with clicks on the controls of these ids.
  void runClicking(std::vector<int> ids) {
    win::test::ManualClock clock;
    // Static because the scheduled steps capture only their index.
    static std::vector<int> clicks;
    static ToolbarsDialog* open;
    clicks = std::move(ids);
    ToolbarsDialog dialog(frame->window());
    open = &dialog;
    // One click a step, so that each is taken before the next comes.
    for (size_t i = 0; i < clicks.size(); ++i)
      win::test::schedule(static_cast<win::DWORD>(10 * (i + 1)), [i] {
        const int id = clicks[i];
        if (id == win::IDOK || id == win::IDCANCEL) {
          // The boxes must be read before this click, because OK or Cancel closes the dialog and
          // its controls go with it.
          checks.clear();
          for (int box : {100, 101, 102})
            checks.push_back(static_cast<int>(win::send_message(win::get_dlg_item(open->handle(), box),
                                                                win::BM_GETCHECK, 0, 0)));
        }
        win::test::mouse_click(win::get_dlg_item(open->handle(), id), {5, 5});
      });
    // Runs the dialog until it closes, and the scheduled clicks happen inside this call. The ids
    // must therefore end with OK or Cancel, or it would not return.
    dialog.show(true);
    // Places are read from the dialog object, which is still there after its window has closed.
    anchorRight = dialog.itemLeft(101) + dialog.itemWidth(101);
    okLeft = dialog.itemLeft(win::IDOK);
  }

  std::unique_ptr<ToolbarWindow> frame;
  FakeToolbar* standard = nullptr;
  FakeToolbar* format = nullptr;
  FakeToolbar* palette = nullptr;
  static std::vector<int> checks;
  int anchorRight = 0;
  int okLeft = 0;
};

std::vector<int> ToolbarsDialogTest::checks;

}  // namespace

TEST_F(ToolbarsDialogTest, OkHidesAnUncheckedToolbarAndShowsACheckedOne) {
  ASSERT_EQ(frame->dock()->rows().size(), 2u);
  runClicking({101, 102, win::IDOK});
  // Starting from 1, 1, 0, the clicks flip boxes 101 and 102.
  EXPECT_EQ(checks, (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(standard->isShown());
  EXPECT_FALSE(format->isShown());
  EXPECT_TRUE(palette->isShown());
  EXPECT_FALSE(win::is_window_visible(format->window()));
  // The formatting row went; the tags toolbar came in a new bottom row.
  ASSERT_EQ(frame->dock()->rows().size(), 2u);
  EXPECT_EQ(frame->dock()->rows()[1], (std::vector<DockableToolbar*>{palette}));
  // The buttons stand right of the longest title's check box.
  EXPECT_GT(okLeft, anchorRight);
}

TEST_F(ToolbarsDialogTest, CancelChangesNothing) {
  runClicking({101, 100, win::IDCANCEL});
  // The boxes did change, from 1, 1, 0 to all clear, so the unchanged toolbars below show that
  // Cancel discards the choice.
  EXPECT_EQ(checks, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(standard->isShown());
  EXPECT_TRUE(format->isShown());
  EXPECT_FALSE(palette->isShown());
  EXPECT_EQ(frame->dock()->rows().size(), 2u);
}

TEST_F(ToolbarsDialogTest, HelpOpensItsContextAndKeepsTheDialog) {
  runClicking({4, 101, win::IDCANCEL});
  // Exactly one entry: neither the box nor Cancel asks for help.
  EXPECT_EQ(help_contexts, (std::vector<int>{82}));
  // The dialog stayed open for the clicks after Help.
  EXPECT_EQ(checks, (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(format->isShown());
}
