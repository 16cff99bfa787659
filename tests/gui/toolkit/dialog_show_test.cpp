// Toolkit dialogs on real windows, driven as a person would: modeless
// placement and reopening, typing and clicking, pinning, the focus when an
// item is disabled, labels that follow their text, and modal runs.
#include "gui/toolkit/dialog_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/item_measures.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

// The number given to the OK button, which the dispatcher must report when that button is clicked.
constexpr int16_t kOkCommand = 55;

// Gives the screen position of the window's client area, leaving out the title bar and borders, so
// placement checks do not depend on how thick the frame is.
win::POINT client_origin(win::HWND window) {
  win::POINT p{0, 0};
  win::client_to_screen(window, &p);
  return p;
}

// Uses the whole window with its frame, so two windows of different sizes can be compared by their
// middles.
win::POINT centre_of(win::HWND window) {
  win::RECT r;
  win::get_window_rect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Looks the control up in the live window, so the dialog must be open. A handle from here is no
// longer valid after the dialog closes.
win::HWND control(DialogBase& d, int32_t id) { return win::get_dlg_item(d.handle(), id); }

// A dialog with an edit field, a list, a label and OK and Cancel.
struct FieldsDialog {
  // The items are stacked from the top margin down: edit field 10, list 11 below it, and a label
  // tied to the list. The buttons are laid out last because they are placed relative to that
  // label. All items are given the address of dialog, which is declared first and so already
  // exists when the body runs.
  explicit FieldsDialog(win::HWND owner, bool modal = false) : dialog("Fields", owner, nullptr, nullptr, 1, modal) {
    win::SIZE field{120, 22};
    auto* edit = new DialogItem("", nullptr, &field, item_type::kEditText, 10, &dialog, false, 0, nullptr);
    edit->placeBelow(nullptr, false);
    edit->placeRightOf(nullptr, false);
    win::SIZE box{120, 60};
    auto* list = new DialogItem("", nullptr, &box, item_type::kList, 11, &dialog, false, 0, nullptr);
    list->placeBelow(edit, false);
    list->placeRightOf(nullptr, false);
    label = new_label(&dialog, 12, "Short", list, nullptr);
    // The tests reach these buttons by id: OK is 1 and Cancel is 2.
    DialogItem* buttons[] = {add_ok_button(nullptr, &dialog, kOkCommand), add_cancel_button(nullptr, &dialog)};
    dialog.layoutButtons(buttons, 2, label, nullptr, false);
  }
  DialogBase dialog;
  LabelItem* label;
};

class DialogShowTest : public guitest::GuiTest {
 protected:
  void TearDown() override {
    reset_dialog_base_units();
    guitest::GuiTest::TearDown();
  }
  // Records the commands that dialogs issue. Each test gets a new fixture object, so the list
  // starts empty and counts can be compared exactly.
  guitest::RecordingDispatcher dispatcher_;
};

}  // namespace

TEST_F(DialogShowTest, ModelessOpensBelowItsOwnerAndReopensWhereItWasLeft) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  DialogBase& d = f.dialog;
  d.show(true);
  win::HWND first = d.handle();
  ASSERT_TRUE(win::is_window(first));
  win::RECT o;
  win::get_window_rect(owner, &o);
  // The dialog is centred across its owner, and its client area starts 90 pixels below the owner's
  // top edge. The tolerances leave room for rounding and frame widths.
  EXPECT_NEAR(centre_of(first).x, centre_of(owner).x, 4);
  EXPECT_NEAR(client_origin(first).y, o.top + 90, 2);
  EXPECT_TRUE(d.isVisible());
  // The edit field comes first in the dialog, but the list is preferred for the initial focus.
  EXPECT_EQ(win::get_focus(), control(d, 11));  // the list

  d.show(true);  // already open: no second window
  EXPECT_EQ(d.handle(), first);

  // The user moves it; closed and shown again, it opens there.
  win::set_window_pos(first, win::HWND(), 30, 40, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
  win::test::pump();
  win::POINT moved = client_origin(first);
  d.show(false);
  EXPECT_FALSE(win::is_window(first));
  // Closing destroys the window and clears the handle, so the position has to survive in the
  // dialog object for the next show to use it.
  EXPECT_FALSE(d.handle());
  d.show(true);
  ASSERT_TRUE(win::is_window(d.handle()));
  EXPECT_NEAR(client_origin(d.handle()).x, moved.x, 2);
  EXPECT_NEAR(client_origin(d.handle()).y, moved.y, 2);
  d.show(false);
}

// Never moved, a modeless dialog closed and shown again opens where it
// first opened, not at the screen's corner.
TEST_F(DialogShowTest, AModelessDialogNeverMovedReopensWhereItFirstOpened) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  DialogBase& d = f.dialog;
  // The first round opens the dialog for the first time and the other two reopen it. All three
  // must be centred on the owner.
  for (int round = 0; round < 3; ++round) {
    d.show(true);
    ASSERT_TRUE(win::is_window(d.handle()));
    EXPECT_NEAR(centre_of(d.handle()).x, centre_of(owner).x, 4) << round;
    d.show(false);
  }
}

TEST_F(DialogShowTest, TypingAndClickingOkIssuesTheCommandWithTheDialog) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  DialogBase& d = f.dialog;
  d.show(true);
  win::HWND edit = control(d, 10);
  // The list has the focus on opening, so the click is needed to bring it to the edit field before
  // any keys are sent.
  win::test::mouse_click(edit, {5, 5});
  win::test::pump();
  EXPECT_EQ(win::get_focus(), edit);
  win::test::key_click(edit, Qt::Key_A, Qt::NoModifier, "a");
  win::test::key_click(edit, Qt::Key_B, Qt::NoModifier, "b");
  win::test::pump();
  char typed[16] = {};
  win::get_window_text(edit, typed, sizeof typed);
  EXPECT_STREQ(typed, "ab");
  win::test::mouse_click(control(d, 1), {5, 5});
  win::test::pump();
  // Exactly one command may arrive. This is an assertion because the lines below index the first
  // entry.
  ASSERT_EQ(dispatcher_.offered.size(), 1u);
  EXPECT_EQ(dispatcher_.offered[0].number, kOkCommand);
  EXPECT_EQ(dispatcher_.offered[0].argType, arg_kind::kObject);
  // The command carries the dialog as a ScriptObj. The cast converts the address to that base
  // class first, so the two pointers can be compared.
  EXPECT_EQ(dispatcher_.offered[0].pointer, static_cast<ScriptObj*>(&d));
  EXPECT_FALSE(d.handle());  // OK closed the unpinned dialog
}

TEST_F(DialogShowTest, ApplyClosesUnlessPinned) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  for (bool pinned : {false, true}) {
    DialogBase d("Apply", owner, nullptr, nullptr, 1, false);
    DialogItem* buttons[] = {add_apply_button(nullptr, &d, 60), add_cancel_button(nullptr, &d)};
    d.layoutButtons(buttons, 2, nullptr, nullptr, false);
    d.setPinned(pinned);
    d.show(true);
    win::test::mouse_click(control(d, 1), {5, 5});
    win::test::pump();
    // The dispatcher keeps its records through both rounds of the loop, so only the last entry
    // belongs to this click.
    EXPECT_EQ(dispatcher_.offered.back().number, 60);
    EXPECT_EQ(d.isVisible(), pinned) << pinned;
    // Cancel (id 2) dismisses without a command.
    size_t before = dispatcher_.offered.size();
    // An unpinned dialog is already closed at this point, so only the pinned one still has a
    // Cancel button to click.
    if (pinned) {
      win::test::mouse_click(control(d, 2), {5, 5});
      win::test::pump();
      EXPECT_FALSE(d.isVisible());
      EXPECT_EQ(dispatcher_.offered.size(), before);
    }
  }
}

TEST_F(DialogShowTest, PinChosenOnceChecksItAndAgainCloses) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  f.dialog.show(true);
  // Sending the message handles it before the call returns, so the pin state can be checked at
  // once without pumping.
  win::send_message(f.dialog.handle(), win::WM_SYSCOMMAND, kPinMenuId, 0);
  EXPECT_TRUE(f.dialog.pinned());
  EXPECT_TRUE(f.dialog.isVisible());
  // An ordinary close is ignored while pinned. Choosing the pin entry a second time is what takes
  // the dialog down, as the empty handle below shows.
  f.dialog.close();  // a pinned dialog stays
  EXPECT_TRUE(f.dialog.isVisible());
  win::send_message(f.dialog.handle(), win::WM_SYSCOMMAND, kPinMenuId, 0);
  EXPECT_FALSE(f.dialog.handle());
}

TEST_F(DialogShowTest, DisablingTheFocusedItemMovesTheFocusOn) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  f.dialog.show(true);
  win::HWND edit = control(f.dialog, 10);
  // The dialog opens with the focus on the list, so it is put on the edit field first. Otherwise
  // disabling item 10 would have no focus to move.
  win::set_focus(edit);
  f.dialog.disableItem(10);
  EXPECT_FALSE(win::is_window_enabled(edit));
  EXPECT_EQ(win::get_focus(), control(f.dialog, 11));
  f.dialog.enableItem(10);
  EXPECT_TRUE(win::is_window_enabled(edit));
  f.dialog.show(false);
}

TEST_F(DialogShowTest, ATextLabelGrowsWithItsTextInAnOpenDialog) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  f.dialog.show(true);
  // The same handle is read before and after the text changes, so the label's window has to be
  // resized in place and not made anew.
  win::HWND label = control(f.dialog, 12);
  win::RECT before;
  win::get_window_rect(label, &before);
  f.dialog.setItemText(12, "A much longer label text");
  win::RECT after;
  win::get_window_rect(label, &after);
  // The new width must match the measured width of the text exactly, with no padding. Measuring
  // against the dialog's own window keeps the font the same.
  EXPECT_EQ(after.right - after.left, text_width_in_window(f.dialog.handle(), "A much longer label text"));
  EXPECT_GT(after.right - after.left, before.right - before.left);
  char shown[64] = {};
  win::get_window_text(label, shown, sizeof shown);
  EXPECT_STREQ(shown, "A much longer label text");
  f.dialog.show(false);
}

namespace {

// Logs the calls that switch parts of the frame on and off, in the order they happen.
std::vector<std::string> enabling;

// A modal dialog that cancels itself once it is open.
struct SelfCancelling : DialogBase {
  explicit SelfCancelling(win::HWND owner) : DialogBase("Modal", owner, nullptr, nullptr, 1, true) {
    add_ok_button(nullptr, this, 5);
    add_cancel_button(nullptr, this);
  }
  void update(int flag) override {
    // The cancel is posted, not sent, so it is handled by the running dialog after this call has
    // returned. Without it the modal show would wait for a user and the test would hang.
    if (flag == 1) win::post_message(handle(), win::WM_COMMAND, win::IDCANCEL, 0);
  }
};

}  // namespace

TEST_F(DialogShowTest, ModalRunDisablesTheFrameAroundItAndEndsWithIdOk) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  enabling.clear();
  shell_link().enableToolbars = [](bool on) { enabling.push_back(on ? "+toolbars" : "-toolbars"); };
  shell_link().enableModelessDialogs = [](bool on) { enabling.push_back(on ? "+dialogs" : "-dialogs"); };
  shell_link().enableMainWindow = [](bool on) { enabling.push_back(on ? "+main" : "-main"); };
  SelfCancelling d(owner);
  // A modal show returns only after the dialog has ended, so everything below looks at the state
  // after the run.
  d.show(true);
  EXPECT_FALSE(d.handle());
  EXPECT_TRUE(dispatcher_.offered.empty());
  // The three parts are enabled again in the same order in which they were disabled, not in
  // reverse.
  EXPECT_EQ(enabling, (std::vector<std::string>{"-toolbars", "-dialogs", "-main", "+toolbars", "+dialogs", "+main"}));
  EXPECT_TRUE(d.templateBuilt());
}

// The toolkit disables the main window itself around the run, so the
// dialog hides while its owner cannot take the activation; the main window
// is active again afterwards and the pane that had the keys has them back.
TEST_F(DialogShowTest, ModalRunGivesTheActivationAndKeysBack) {
  // Static storage lets the two hooks below use the window without capturing it.
  static win::HWND main;
  main = guitest::make_frame(100, 100, 400, 300);
  // A child window of the frame that holds the focus before the run, so the test can see the keys
  // come back to it and not merely to the frame.
  win::HWND pane = win::create_window(0, "STATIC", "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 50, 50, main,
                                      win::HMENU(), win::kInstance, nullptr);
  ASSERT_TRUE(pane);
  win::set_focus(pane);
  shell_link().mainWindow = [] { return main; };
  // Here the hook really disables the window instead of logging, because the activation can only
  // go wrong when the owner is truly disabled.
  shell_link().enableMainWindow = [](bool on) { win::enable_window(main, on); };
  SelfCancelling d(main);
  d.show(true);
  EXPECT_TRUE(win::is_window_enabled(main));
  EXPECT_EQ(win::get_active_window(), main);
  EXPECT_EQ(win::get_focus(), pane);
}

namespace {

// An owner-drawn choice whose combo box asks its entry height while the
// dialog window is being made.
struct OwnerDrawnChoice : DialogItem {
  explicit OwnerDrawnChoice(DialogBase* d)
      : DialogItem("", nullptr, nullptr, item_type::kChoice, 20, d, false, 0, nullptr) {
    win::SIZE s{100, 80};
    setSize(&s);
  }
  // Describes the control as a combo box, using the position and size that layout has given the
  // item. The entry is added to the count as well as to the buffer, so the two stay in step.
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& count) override {
    ItemTemplateRecord r;
    r.className = "COMBOBOX";
    r.style = 0x30003 | 0x0010;  // drop-down list, owner-drawn with fixed entries
    r.left = static_cast<int16_t>(left());
    r.top = static_cast<int16_t>(top());
    r.width = static_cast<int16_t>(WindowBase::width());
    r.height = static_cast<int16_t>(height());
    r.id = static_cast<uint16_t>(controlId());
    ++count;
    return append_item_template(buffer, extent, r);
  }
  int itemHeight(int) override {
    // The system asks for the height of owner-drawn entries while the combo box is being created,
    // before the dialog has received its handle. Only beingCreated can lead to the right dialog at
    // that moment, and this flag records that it did.
    askedWhileCreating = DialogBase::beingCreated() == dialog() && !dialog()->handle();
    return 27;
  }
  bool askedWhileCreating = false;
};

}  // namespace

TEST_F(DialogShowTest, MeasuringBeforeInitDialogReachesTheDialogBeingCreated) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  DialogBase d("Measure", owner, nullptr, nullptr, 1, false);
  auto* choice = new OwnerDrawnChoice(&d);
  choice->placeBelow(nullptr, false);
  choice->placeRightOf(nullptr, false);
  d.show(true);
  ASSERT_TRUE(d.handle());
  EXPECT_TRUE(choice->askedWhileCreating);
  // The pointer must be cleared once the window exists, or later lookups would still find this
  // dialog.
  EXPECT_EQ(DialogBase::beingCreated(), nullptr);
  d.show(false);
}

TEST_F(DialogShowTest, PinFromTheBackgroundMenuOfAModelessDialogOnly) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  FieldsDialog f(owner);
  DialogBase& d = f.dialog;
  d.show(true);
  // Starts with no queued answers and no recorded requests, so the count of one below belongs to
  // this test's click.
  win::test::clear_dialog_answers();
  // "&Pin" stands before the last entry, unchecked.
  win::HMENU menu = d.systemMenu();
  ASSERT_TRUE(menu);
  int count = win::get_menu_item_count(menu);
  // The entry is looked up by place: with count entries the last has index count - 1, so the one
  // before it is count - 2.
  EXPECT_EQ(win::get_menu_item_id(menu, count - 2), static_cast<win::UINT>(kPinMenuId));
  // The answer has to be queued before the click, because the menu opens and waits for a choice
  // while the click is being handled.
  win::test::answer_popup_menu(kPinMenuId);
  win::test::mouse_click(d.handle(), {3, 3}, Qt::RightButton);
  win::test::pump();
  ASSERT_EQ(win::test::requests().size(), 1u);
  EXPECT_TRUE(d.pinned());
  // The state is a set of bits, so the check mark is tested with a mask and not by comparing the
  // whole value.
  EXPECT_TRUE(win::get_menu_state(menu, kPinMenuId, win::MF_BYCOMMAND) & win::MF_CHECKED);
  win::test::mouse_click(control(d, 1), {5, 5});  // OK leaves a pinned dialog open
  win::test::pump();
  EXPECT_TRUE(d.isVisible());
  win::test::answer_popup_menu(kPinMenuId);
  win::test::mouse_click(d.handle(), {3, 3}, Qt::RightButton);
  win::test::pump();
  EXPECT_FALSE(d.handle());
  win::test::clear_dialog_answers();
}

namespace {

// Starts as true so that the test fails if update is never called and nothing gets looked up.
bool modal_had_pin = true;

struct ModalMenuCheck : DialogBase {
  explicit ModalMenuCheck(win::HWND owner) : DialogBase("Modal", owner, nullptr, nullptr, 1, true) {
    add_cancel_button(nullptr, this);
  }
  void update(int) override {
    // get_menu_state answers 0xFFFFFFFF when the menu has no entry with that id, so any other
    // value means the pin is there.
    modal_had_pin = win::get_menu_state(systemMenu(), kPinMenuId, win::MF_BYCOMMAND) != 0xFFFFFFFF;
    win::post_message(handle(), win::WM_COMMAND, win::IDCANCEL, 0);
  }
};

}  // namespace

TEST_F(DialogShowTest, AModalDialogHasNoPin) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  ModalMenuCheck d(owner);
  d.show(true);
  EXPECT_FALSE(modal_had_pin);
}

namespace {
std::vector<win::HWND> modeless_list;
}

TEST_F(DialogShowTest, ADestroyedDialogLeavesTheModelessListAndItsWindow) {
  win::HWND owner = guitest::make_frame(100, 100, 400, 300);
  modeless_list.clear();
  // The hooks keep a list as the application would, which makes a missing or repeated registration
  // visible in the comparison below.
  shell_link().addModelessDialog = [](win::HWND w) { modeless_list.push_back(w); };
  shell_link().removeModelessDialog = [](win::HWND w) { std::erase(modeless_list, w); };
  win::HWND window;
  {
    FieldsDialog f(owner);
    f.dialog.show(true);
    // The handle is copied out because the dialog object is gone by the time the window is
    // checked.
    window = f.dialog.handle();
    EXPECT_EQ(modeless_list, (std::vector<win::HWND>{window}));
  }
  // The dialog was not closed with show(false), so its destructor alone has to destroy the window
  // and take it off the list.
  EXPECT_TRUE(modeless_list.empty());
  EXPECT_FALSE(win::is_window(window));
}
