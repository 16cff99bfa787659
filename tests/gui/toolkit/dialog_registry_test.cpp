// The dialog registry: one object per number, the refused numbers, the
// Find dialog shared by slots 7 and 44, appended slots, and commands
// disabled across the made dialogs.
#include "gui/toolkit/dialog_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_base.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Goes up and down with each CountingDialog made and destroyed, so a test can tell a forgotten
// dialog from a deleted one. SetUp puts it back to zero.
int live_dialogs = 0;
// Holds the first line of each error alert, in the order they were raised, in place of showing
// them.
std::vector<std::string> alerts;

struct CountingDialog : DialogBase {
  CountingDialog() : DialogBase("Counted", win::HWND(), nullptr, nullptr, 1, false) { ++live_dialogs; }
  ~CountingDialog() override { --live_dialogs; }
};

// Ignores the number and the owner, so one factory can serve many slots.
DialogBase* make_counting(int, win::HWND) { return new CountingDialog; }

// A dialog with one button carrying command 77.
DialogBase* make_with_button(int, win::HWND) {
  auto* dialog = new CountingDialog;
  // The item id is 10, which the tests pass to findItem, and 77 is the command that
  // setCommandDisabled matches against.
  new ButtonItem("Go", nullptr, nullptr, 10, dialog, false, 77);
  return dialog;
}

// The application services and the factory table outlive a single test, so the fixture copies the
// services and replaces the alert on the way in, then removes its factories, restores the copy and
// clears any failure state on the way out.
class DialogRegistryTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    saved_ = app_services();
    app_services().show_error_alert = [](const char* const* lines) { alerts.push_back(lines[0]); };
    alerts.clear();
    live_dialogs = 0;
    for (int n : {7, 12, 44, 50, 51}) register_dialog_factory(n, make_counting);
  }
  void TearDown() override {
    for (int n : {7, 12, 44, 50, 51}) register_dialog_factory(n, nullptr);
    app_services() = saved_;
    reset_failure_state();
    guitest::GuiTest::TearDown();
  }
  AppServices saved_;
};

}  // namespace

TEST_F(DialogRegistryTest, ADialogIsMadeOnceAndNumbersWithoutADialogAnswerNull) {
  DialogRegistry registry;
  DialogBase* first = registry.createDialog(12);
  ASSERT_NE(first, nullptr);
  // The second request must return the same object without running the factory again, which the
  // live count of one confirms.
  EXPECT_EQ(registry.createDialog(12), first);
  EXPECT_EQ(live_dialogs, 1);
  EXPECT_TRUE(registry.isCreated(12));

  // These numbers answer null, and so does 92, the first number after the fixed slots, until a
  // dialog has been appended.
  std::vector<int> none = {3, 33, 55, 56, -1};
  for (int n = 81; n <= 91; ++n) none.push_back(n);
  for (int n : none) EXPECT_EQ(registry.createDialog(n), nullptr) << n;
  EXPECT_EQ(registry.createDialog(92), nullptr);
  EXPECT_FALSE(registry.isCreated(92));

  // The first appended dialog gets number 92, and createDialog then returns that very object
  // although no factory is registered for it. The next number, 93, is still empty.
  auto* appended = new CountingDialog;
  EXPECT_EQ(registry.addDialog(appended), 92);
  EXPECT_EQ(registry.createDialog(92), appended);
  EXPECT_EQ(registry.createDialog(93), nullptr);
}

TEST_F(DialogRegistryTest, ARefusedNumberShowsItsMessageEveryTimeAndMakesNothing) {
  // A working factory is registered on purpose: the null answer and the live count of zero then
  // prove that the registry refuses the number itself, before any factory runs.
  register_dialog_factory(20, make_counting);
  DialogRegistry registry;
  // Without a catch frame the failure stays pending and the answer is null.
  EXPECT_EQ(registry.createDialog(20), nullptr);
  EXPECT_TRUE(failure_pending());
  // Clears the failure left by the first attempt, so the second one starts with nothing pending.
  reset_failure_state();
  // Inside one the caller unwinds.
  bool reachedEnd = false;
  bool completed = catch_frame([&] {
    registry.createDialog(20);
    reachedEnd = true;
  }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(reachedEnd);
  // Two attempts leave two alerts, so the message is not held back after its first showing.
  EXPECT_EQ(alerts, (std::vector<std::string>{"This dialog is not available in this version.",
                                              "This dialog is not available in this version."}));
  EXPECT_FALSE(registry.isCreated(20));
  EXPECT_EQ(live_dialogs, 0);
  // TearDown removes only the fixture's own five numbers, so this one has to be taken out here.
  register_dialog_factory(20, nullptr);
}

TEST_F(DialogRegistryTest, FindAndElementListShareOneDialogThatIsFreedOnce) {
  {
    DialogRegistry registry;
    DialogBase* list = registry.createDialog(7);
    ASSERT_NE(list, nullptr);
    // Making Find deletes the element list first.
    DialogBase* find = registry.createDialog(44);
    EXPECT_FALSE(registry.isCreated(7));
    EXPECT_EQ(live_dialogs, 1);
    // While the Find dialog exists, asking for slot 7 returns that dialog instead of making an
    // element list. The pointer in list has been dead since slot 44 was made and must not be used.
    EXPECT_EQ(registry.createDialog(7), find);
    EXPECT_EQ(live_dialogs, 1);
    // Deleting 44 forgets slot 7 too; nothing is left pointing at it.
    registry.deleteDialog(44);
    EXPECT_FALSE(registry.isCreated(7));
    EXPECT_EQ(live_dialogs, 0);

    // Leaves both slots referring to one live object when the registry goes out of scope, which is
    // the state where a destructor freeing slot by slot could delete it twice.
    registry.createDialog(44);
    registry.createDialog(7);
    EXPECT_EQ(live_dialogs, 1);
  }
  // The shared dialog was deleted once (AddressSanitizer catches a second).
  EXPECT_EQ(live_dialogs, 0);
}

TEST_F(DialogRegistryTest, SlotsCanBeForgottenOrDestroyed) {
  DialogRegistry registry;
  DialogBase* kept = registry.createDialog(50);
  // clearSlot only forgets the dialog. The live count stays at one, so the caller now owns the
  // object and deletes it below.
  registry.clearSlot(50);
  EXPECT_FALSE(registry.isCreated(50));
  EXPECT_EQ(live_dialogs, 1);
  delete kept;
  registry.createDialog(51);
  // Unlike clearSlot, destroyDialog also deletes the object, so the live count returns to zero.
  registry.destroyDialog(51, false);
  EXPECT_FALSE(registry.isCreated(51));
  EXPECT_EQ(live_dialogs, 0);
  registry.clearSlot(500);  // beyond the table: nothing
}

TEST_F(DialogRegistryTest, DisablingACommandReachesTheItemsOfEveryMadeDialog) {
  // Replaces the plain factories set by the fixture. This has to come before createDialog, because
  // a dialog already made is not built again.
  register_dialog_factory(50, make_with_button);
  register_dialog_factory(51, make_with_button);
  DialogRegistry registry;
  DialogBase* a = registry.createDialog(50);
  DialogBase* b = registry.createDialog(51);
  // No button carries command 78, so both stay enabled. This shows that items are matched by
  // command and not disabled wholesale.
  registry.setCommandDisabled(78, true);
  EXPECT_TRUE(a->findItem(10)->isEnabled());
  EXPECT_TRUE(b->findItem(10)->isEnabled());
  registry.setCommandDisabled(77, true);
  EXPECT_FALSE(a->findItem(10)->isEnabled());
  EXPECT_FALSE(b->findItem(10)->isEnabled());
  registry.enableCommand(77);
  EXPECT_TRUE(a->findItem(10)->isEnabled());
  EXPECT_TRUE(b->findItem(10)->isEnabled());
}
