// A script dialog window in the program with its main frame: it holds a
// slot of the frame's dialog registry while it exists, and gives it up
// when it goes.
#include <gtest/gtest.h>

#include "gui/toolkit/dialog_registry.h"
#include "scripting/script_dialog_window.h"
#include "shell_fixture.h"

namespace {

TEST(ScriptDialogRegistry, TheWindowHoldsASlotWhileItExists) {
  shell_test::program();
  auto* window = new ScriptDialogWindow("Script", false, false, false);
  const int slot = window->registryIndex();
  EXPECT_GE(slot, DialogRegistry::kInitialSlots);
  EXPECT_EQ(dialog_registry().dialogAt(slot), window);
  // Slots made later keep their own numbers.
  auto* second = new ScriptDialogWindow("Another", false, false, false);
  EXPECT_EQ(second->registryIndex(), slot + 1);
  delete window;
  EXPECT_EQ(dialog_registry().dialogAt(slot), nullptr);
  EXPECT_EQ(dialog_registry().dialogAt(slot + 1), second);
  delete second;
  EXPECT_EQ(dialog_registry().dialogAt(slot + 1), nullptr);
}

}  // namespace
