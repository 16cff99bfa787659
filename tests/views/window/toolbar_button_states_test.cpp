// The toolbar button states the windows set: a command without a button,
// or with no toolbars installed, counts as released.
#include "views/window/toolbar_button_states.h"

#include <gtest/gtest.h>

TEST(ToolbarButtonStates, ACommandWithoutAButtonCountsAsReleased) {
  ASSERT_EQ(toolbar_button_states(), nullptr);
  redraw_command_buttons(355, kButtonPressed);  // nothing installed: ignored
  EXPECT_EQ(toolbar_button_state_of(355), kButtonReleased);
  {
    ScopedRecordingToolbarButtons buttons;
    EXPECT_EQ(toolbar_button_state_of(355), kButtonReleased);
    redraw_command_buttons(355, kButtonPressed);
    redraw_command_buttons(365, kButtonReleased);
    redraw_named_toolbar_buttons("OL", kButtonPressed);
    EXPECT_EQ(toolbar_button_state_of(355), kButtonPressed);
    EXPECT_EQ(toolbar_button_state_of(365), kButtonReleased);
    EXPECT_EQ(buttons.namedButtonState("OL"), kButtonPressed);
    EXPECT_EQ(buttons.namedButtonState("UL"), std::nullopt);
    // A later state of the same button replaces the earlier one.
    redraw_command_buttons(355, kButtonReleased);
    EXPECT_EQ(toolbar_button_state_of(355), kButtonReleased);
  }
  EXPECT_EQ(toolbar_button_states(), nullptr);
}
