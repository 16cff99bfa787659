/*
 * Checks that each standard control class answers no font until it is given one, and then answers
 * that very font.
 */
#include "platform/qt/controls.h"

#include <gtest/gtest.h>

#include "message_log.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

using ControlsTest = WindowTest;

TEST_F(ControlsTest, EveryStandardControlAnswersTheFontItWasGiven) {
  HWND parent = create_window(0, test_class("FontParent", recording_proc), "Fonts", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                              200, HWND(), HMENU(), kInstance, nullptr);
  HFONT font(get_stock_object(DEFAULT_GUI_FONT));
  for (const char* name : {"BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR", "SysHeader32"}) {
    HWND control = create_window(0, name, "x", WS_CHILD | WS_VISIBLE, 5, 5, 100, 60, parent, HMENU(1), kInstance,
                                 nullptr);
    ASSERT_TRUE(control) << name;
    // Nothing has been set yet; in Win32 an answer of 0 means the control uses the system font.
    EXPECT_EQ(send_message(control, WM_GETFONT, 0, 0), 0) << name;
    send_message(control, WM_SETFONT, font.value, 0);
    // The handle travels back in an LRESULT, so it is narrowed to 32 unsigned bits before it is
    // compared.
    EXPECT_EQ(static_cast<uint32_t>(send_message(control, WM_GETFONT, 0, 0)), font.value) << name;
    destroy_window(control);
  }
  destroy_window(parent);
}

}  // namespace
}  // namespace qvtest
