// While a modal dialog runs, the floating palettes are dead (a click on
// one reaches nothing) and come back after it; runs nest.
#include <gtest/gtest.h>

#include <functional>

#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "gui/dialog_base.h"
#include "gui/item_factory.h"
#include "platform/qt/clock.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"

namespace {

using namespace shell_test;

// Runs a small modal dialog of the main window; `during` runs inside it.
void run_modal_dialog(const std::function<void()>& during) {
  DialogBase dialog("Probe", main_window(), nullptr, nullptr, 0, true);
  create_button(&dialog, 1, "OK", 0);
  win::test::schedule(win::get_tick_count() + 30, [&] {
    during();
    dialog.dismiss();
  });
  dialog.show(true);
}

TEST(ModalPalettes, APaletteIsDeadWhileAModalDialogRuns) {
  MainFrame* frame = main_frame();
  ASSERT_TRUE(frame);
  PaletteFrame* formatting = find_toolbar(*frame, "Formatting");
  ASSERT_TRUE(formatting);
  formatting->floatToolbar();
  pump();
  win::HWND palette = formatting->twin()->window();
  ASSERT_TRUE(win::is_window_visible(palette));

  bool enabled_during = true, enabled_in_nested = true, enabled_after_nested = true;
  run_modal_dialog([&] {
    enabled_during = win::is_window_enabled(palette);
    run_modal_dialog([&] { enabled_in_nested = win::is_window_enabled(palette); });
    enabled_after_nested = win::is_window_enabled(palette);
  });
  EXPECT_FALSE(enabled_during);
  EXPECT_FALSE(enabled_in_nested);
  EXPECT_FALSE(enabled_after_nested);
  EXPECT_TRUE(win::is_window_enabled(palette));
  formatting->twin()->dockToolbar();
  pump();
}

}  // namespace
