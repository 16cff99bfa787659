/*
 * The tests put top-level and child windows through focus, activation, sizing, text, enabling and
 * closing, then compare the queried state and the messages that arrived with what is expected.
 * Windows get a recording procedure: logged_messages() chooses the message numbers to keep and
 * message_log() holds what came in. Both are shared state, so a test sets the filter and clears
 * the log just before the step it measures, or the messages of earlier set-up would be in the
 * comparison. Where Qt's side matters, test::widget() gives the QWidget behind a handle.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "libnvlocal/window_placement.h"
#include "message_log.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_services.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class WindowStateTest : public WindowTest {
 protected:
  // Names the recording procedure as that of "StateClass", the class that tests then use by its
  // bare name for further windows, so a test calls this first. The default style lacks WS_VISIBLE,
  // so the window stays hidden until it is shown.
  HWND top(const char* title = "", DWORD style = WS_OVERLAPPEDWINDOW, int x = 50, int y = 40) {
    return create_window(0, test_class("StateClass", recording_proc), title, style, x, y, 200, 150, HWND(), HMENU(),
                         kInstance, nullptr);
  }
};

TEST_F(WindowStateTest, FocusMovesWithKillFocusThenSetFocusNamingEachOther) {
  HWND frame = top();
  show_window(frame, SW_SHOW);
  HWND a = create_window(0, "StateClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, HMENU(1), kInstance, nullptr);
  HWND b = create_window(0, "StateClass", "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, frame, HMENU(2), kInstance, nullptr);
  EXPECT_EQ(get_focus(), frame);  // the activated frame took the focus
  set_focus(a);
  // The filter comes after the focus went to a, so the log holds just the move from a to b.
  logged_messages() = {WM_SETFOCUS, WM_KILLFOCUS};
  message_log().clear();
  EXPECT_EQ(set_focus(b), a);
  // Each message names the other window in wparam: the loser hears who gains the focus, the gainer
  // hears who lost it.
  EXPECT_TRUE(matches(message_log(), {{&a, WM_KILLFOCUS, kWparam, b.value}, {&b, WM_SETFOCUS, kWparam, a.value}}));
  EXPECT_EQ(get_focus(), b);
  // Hiding the focus window gives the focus to its parent.
  show_window(b, SW_HIDE);
  EXPECT_EQ(get_focus(), frame);
  // Destroying it gives the focus to its parent too; destroying the
  // parent then clears it.
  set_focus(a);
  message_log().clear();
  destroy_window(a);
  EXPECT_EQ(get_focus(), frame);
  // The frame's WM_SETFOCUS still carries the handle of the child being destroyed.
  EXPECT_TRUE(matches(message_log(), {{&a, WM_KILLFOCUS, kWparam, frame.value}, {&frame, WM_SETFOCUS, kWparam, a.value}}));
  destroy_window(frame);
  EXPECT_FALSE(get_focus());
}

TEST_F(WindowStateTest, ActivationTellsBothWindowsAndTheProgramOnce) {
  logged_messages() = {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE};
  HWND first = top("first");
  HWND second = top("second");
  show_window(first, SW_SHOW);
  EXPECT_EQ(get_active_window(), first);
  // SW_SHOWNA shows without activating, which leaves second visible but inactive for the explicit
  // switch below.
  show_window(second, SW_SHOWNA);
  EXPECT_EQ(get_active_window(), first);
  message_log().clear();
  EXPECT_EQ(set_active_window(second), first);
  // WM_ACTIVATEAPP is in the filter but not in this list: both windows belong to the program, so a
  // switch between them must not report the program as gaining or losing activation. The old
  // window is told before the new one.
  EXPECT_TRUE(matches(message_log(), {
                                         {&first, WM_NCACTIVATE, kWparam, 0},
                                         {&first, WM_ACTIVATE, kWparam | kLparam, WA_INACTIVE,
                                          static_cast<LPARAM>(second.value)},
                                         {&second, WM_NCACTIVATE, kWparam, 1},
                                         {&second, WM_ACTIVATE, kWparam | kLparam, WA_ACTIVE,
                                          static_cast<LPARAM>(first.value)},
                                     }));
  // The active window goes: the other becomes active.
  message_log().clear();
  destroy_window(second);
  EXPECT_EQ(get_active_window(), first);
  // The last one goes: the program is no longer active.
  message_log().clear();
  // Hiding is enough to lose activation. With second destroyed no window is left to take over, so
  // this time WM_ACTIVATEAPP does arrive, with 0.
  show_window(first, SW_HIDE);
  EXPECT_FALSE(get_active_window());
  EXPECT_TRUE(matches(message_log(), {{&first, WM_NCACTIVATE},
                                      {&first, WM_ACTIVATE, kWparam, WA_INACTIVE},
                                      {&first, WM_ACTIVATEAPP, kWparam, 0}}));
}

// A window that takes no activation (a floating palette) is one the
// desktop never hands its keyboard focus to (a click would, before the
// window's procedure could answer WM_MOUSEACTIVATE); inside the program
// its activation and focus work as for any window.  (The offscreen
// platform activates every window it shows, so only the flags tell here.)
TEST_F(WindowStateTest, AWindowThatTakesNoActivationIsOneTheDesktopNeverFocuses) {
  HWND owner = top("owner");
  show_window(owner, SW_SHOW);
  HWND palette = create_window(WS_EX_NOACTIVATE, "StateClass", "palette", WS_POPUP, 300, 40, 80, 80, owner, HMENU(),
                               kInstance, nullptr);
  HWND button = create_window(0, "StateClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, palette, HMENU(1), kInstance,
                              nullptr);
  show_window(palette, SW_SHOWNA);
  QWidget* paletteWidget = test::widget(palette);
  EXPECT_TRUE(paletteWidget->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(paletteWidget->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_FALSE(test::widget(owner)->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  // Focus on a child activates its top-level window, here the palette, despite WS_EX_NOACTIVATE.
  set_focus(button);
  EXPECT_EQ(get_focus(), button);
  EXPECT_EQ(get_active_window(), palette);
  set_active_window(owner);
  EXPECT_EQ(get_active_window(), owner);
  // Activating the owner also takes the focus away from the palette's button.
  EXPECT_EQ(get_focus(), owner);
  destroy_window(owner);
}

TEST_F(WindowStateTest, MaximiseMinimiseAndRestoreKeepTheRestoredRectangle) {
  HWND hwnd = top("", WS_OVERLAPPEDWINDOW, 30, 20);
  show_window(hwnd, SW_SHOW);
  logged_messages() = {WM_SIZE};
  message_log().clear();
  show_window(hwnd, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(is_zoomed(hwnd));
  RECT work = detail::work_area();
  RECT client;
  get_client_rect(hwnd, &client);
  // A maximised client area spans the full work area width; no frame border is taken off it.
  EXPECT_EQ(client.right, work.right - work.left);
  show_window(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(is_iconic(hwnd));
  // The two states exclude each other: minimising a maximised window ends is_zoomed().
  EXPECT_FALSE(is_zoomed(hwnd));
  show_window(hwnd, SW_RESTORE);
  EXPECT_FALSE(is_iconic(hwnd));
  RECT r;
  get_window_rect(hwnd, &r);
  // The restore goes back to the rectangle from before the maximising, not to the maximised state:
  // 30 + 200 = 230 and 20 + 150 = 170.
  EXPECT_EQ(r, (RECT{30, 20, 230, 170}));
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_SIZE, kWparam, SIZE_MAXIMIZED},
                                      {&hwnd, WM_SIZE, kWparam | kLparam, SIZE_MINIMIZED, 0},
                                      {&hwnd, WM_SIZE, kWparam, SIZE_RESTORED}}));
  WINDOWPLACEMENT wp;
  // The system command takes the route through the window's procedure and its default handling,
  // and must end in the same state as show_window().
  send_message(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(get_window_placement(hwnd, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // The placement reports the normal rectangle even while the window is maximised.
  EXPECT_EQ(wp.rcNormalPosition, (RECT{30, 20, 230, 170}));
  wp.rcNormalPosition = {10, 10, 110, 90};
  wp.showCmd = SW_SHOWNORMAL;
  // One call both leaves the maximised state and applies the new rectangle.
  ASSERT_TRUE(set_window_placement(hwnd, &wp));
  get_window_rect(hwnd, &r);
  EXPECT_EQ(r, (RECT{10, 10, 110, 90}));
}

TEST_F(WindowStateTest, TheMinimumTrackingSizeLeavesTheLayersOwnSizesAlone) {
  HWND hwnd = create_window(0, test_class("StateClass", recording_proc), "", WS_OVERLAPPEDWINDOW, 0, 0, 60, 40,
                            HWND(), HMENU(), kInstance, nullptr);
  RECT client;
  get_client_rect(hwnd, &client);
  // If Qt held the widget to a larger minimum than the 60 by 40 asked for here, its size and the
  // client rectangle would part.
  EXPECT_EQ(test::widget(hwnd)->size(), QSize(client.right, client.bottom));
}

TEST_F(WindowStateTest, TextIsCodePage1252InsideAndUtf8InTheQtTitle) {
  HWND hwnd = top("Caf\xE9 \x80");
  char buffer[16];
  // Lengths count code page 1252 bytes, one per character: C, a, f, \xE9, the space and \x80 make
  // 6, though the same text takes 9 bytes in UTF-8.
  EXPECT_EQ(get_window_text_length(hwnd), 6);
  EXPECT_EQ(get_window_text(hwnd, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "Caf\xE9 \x80");
  EXPECT_EQ(test::widget(hwnd)->windowTitle(), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
  // A buffer of 4 holds 3 characters and the terminator, and the result leaves the terminator out.
  EXPECT_EQ(get_window_text(hwnd, buffer, 4), 3);  // cut to the buffer
  EXPECT_STREQ(buffer, "Caf");
  set_window_text(hwnd, "x");
  EXPECT_EQ(test::widget(hwnd)->windowTitle(), "x");
}

TEST_F(WindowStateTest, EnablingSendsEnableAndAnswersTheOldState) {
  HWND hwnd = top();
  logged_messages() = {WM_ENABLE, WM_CANCELMODE};
  message_log().clear();
  // The answer is whether the window was disabled before the call: false at first, true for the
  // repeat, and true again when it is enabled.
  EXPECT_FALSE(enable_window(hwnd, false));
  EXPECT_TRUE(enable_window(hwnd, false));
  EXPECT_FALSE(is_window_enabled(hwnd));
  EXPECT_TRUE(enable_window(hwnd, true));
  // The repeated disabling leaves no entry, as nothing changed. WM_CANCELMODE comes before the
  // disabling and not before the enabling.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_CANCELMODE}, {&hwnd, WM_ENABLE, kWparam, 0},
                                      {&hwnd, WM_ENABLE, kWparam, 1}}));
}

TEST_F(WindowStateTest, CloseAsksTheWindowWhichByDefaultDestroysIt) {
  HWND hwnd = top();
  logged_messages() = {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
  message_log().clear();
  send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  // The default handling of SC_CLOSE sends WM_CLOSE, and the default handling of that destroys the
  // window.
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_SYSCOMMAND}, {&hwnd, WM_CLOSE}, {&hwnd, WM_DESTROY}}));
  EXPECT_FALSE(is_window(hwnd));
}

TEST_F(WindowStateTest, TheFoundationsHelpersCentreAndKeepWindowsOnTheScreen) {
  HWND owner = top("", WS_POPUP, 100, 100);
  HWND dialog = create_window(0, "StateClass", "", WS_POPUP, 0, 0, 100, 50, owner, HMENU(), kInstance, nullptr);
  ASSERT_TRUE(center_window(to_window_handle(dialog), nullptr));
  RECT r;
  get_window_rect(dialog, &r);
  // The owner covers 100,100 to 300,250, so its centre is 200,175. Half of the 100 by 50 dialog to
  // each side gives 150,150 to 250,200.
  EXPECT_EQ(r, (RECT{150, 150, 250, 200}));
  RECT work = detail::work_area();
  // Puts the right edge 90 pixels beyond the work area, so the helper has something to correct.
  move_window(dialog, work.right - 10, 0, 100, 50, true);
  ASSERT_TRUE(keep_window_on_screen(to_window_handle(dialog)));
  get_window_rect(dialog, &r);
  EXPECT_LE(r.right, work.right);
  // A handle that names no window must give false.
  EXPECT_FALSE(keep_window_on_screen(to_window_handle(HWND(12345))));
}

}  // namespace
}  // namespace qvtest
