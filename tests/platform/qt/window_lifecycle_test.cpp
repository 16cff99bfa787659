/*
 * Checks the life of windows from creation to destruction: message order, stale handles, refused
 * creation, per-window data, subclassing, nested sends, stacking order, family relations and
 * coordinates. Small window procedures log what they receive and return known values, and the
 * tests compare the log and the results with exact sequences. Where just a few messages matter, a
 * test sets the logged_messages filter first. Some procedures use globals that a test must set
 * before it sends to them.
 */
#include <gtest/gtest.h>

#include "message_log.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

// Rewritten by each WM_CREATE that create_param_proc gets, so it holds the parameter of the window
// created last.
void* seen_create_param = nullptr;

LRESULT create_param_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) seen_create_param = reinterpret_cast<CREATESTRUCT*>(lparam)->lpCreateParams;
  return recording_proc(hwnd, message, wparam, lparam);
}

using WindowLifeTest = WindowTest;

TEST_F(WindowLifeTest, AChildAndItsParentSendTheirMessagesInOrder) {
  const char* cls = test_class("LifeClass", create_param_proc);
  HWND parent = create_window(0, cls, "Parent", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, HWND(), HMENU(), kInstance,
                              nullptr);
  ASSERT_TRUE(parent);
  logged_messages() = {WM_NCCREATE, WM_CREATE,    WM_SIZE,         WM_MOVE,
                       WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY, WM_PARENTNOTIFY};
  // The parent already exists here, so its own creation messages are not part of the sequence.
  message_log().clear();
  int param = 42;
  HWND child = create_window(0, cls, "Child", WS_CHILD, 5, 6, 50, 40, parent, HMENU(7), kInstance, &param);
  ASSERT_TRUE(child);
  EXPECT_EQ(seen_create_param, &param);
  show_window(child, SW_SHOW);
  // SWP_NOMOVE makes the zero position count for nothing, and SWP_NOSIZE does the same for the
  // zero size below, so the first call yields a WM_SIZE alone and the second a WM_MOVE alone.
  set_window_pos(child, HWND(), 0, 0, 80, 60, SWP_NOMOVE | SWP_NOZORDER);
  set_window_pos(child, HWND(), 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  destroy_window(parent);
  // WM_PARENTNOTIFY packs WM_CREATE in the low word and the child's id, 7, in the high word.
  // Destruction runs WM_DESTROY from the parent down and WM_NCDESTROY from the child up, so a
  // parent can still reach its children in WM_DESTROY.
  EXPECT_TRUE(matches(message_log(), {
                                         {&child, WM_NCCREATE},
                                         {&child, WM_CREATE},
                                         {&child, WM_SIZE, kWparam | kLparam, SIZE_RESTORED, make_lparam(50, 40)},
                                         {&child, WM_MOVE, kLparam, 0, make_lparam(5, 6)},
                                         {&parent, WM_PARENTNOTIFY, kWparam | kLparam, makelong(WM_CREATE, 7),
                                          static_cast<LPARAM>(child.value)},
                                         {&child, WM_SHOWWINDOW, kWparam, 1},
                                         {&child, WM_SIZE, kLparam, 0, make_lparam(80, 60)},
                                         {&child, WM_MOVE, kLparam, 0, make_lparam(9, 9)},
                                         {&parent, WM_DESTROY},
                                         {&child, WM_DESTROY},
                                         {&child, WM_NCDESTROY},
                                         {&parent, WM_NCDESTROY},
                                     }));
  EXPECT_FALSE(is_window(child));
  EXPECT_FALSE(is_window(parent));
  // The slots are taken again; the old handles still name nothing.
  HWND again = create_window(0, cls, "Again", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  ASSERT_TRUE(again);
  // A new window must not get an old handle value back, or code holding the old one would act on
  // the wrong window.
  EXPECT_NE(again, parent);
  EXPECT_NE(again, child);
  EXPECT_FALSE(is_window(parent));
  // Calls on a dead handle fail quietly with 0 or false, so callers need no check of their own
  // before each one.
  EXPECT_EQ(get_window_long(parent, GWL_STYLE), 0);
  EXPECT_EQ(send_message(child, WM_USER, 0, 0), 0);
  EXPECT_FALSE(post_message(parent, WM_USER, 0, 0));
  EXPECT_FALSE(set_window_text(parent, "x"));
}

LRESULT refuse_create_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  log_message(hwnd, message, wparam, lparam);
  // Returning -1 from WM_CREATE refuses the window; create_window then destroys it and answers
  // null.
  if (message == WM_CREATE) return -1;
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(WindowLifeTest, CreationRefusedInCreateEndsTheWindow) {
  const char* cls = test_class("RefuseClass", refuse_create_proc);
  logged_messages() = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_DESTROY, WM_NCDESTROY};
  HWND hwnd = create_window(0, cls, "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  EXPECT_FALSE(hwnd);
  // WM_SIZE is in the filter but must not come, as the refusal ends creation before the first size
  // message.
  ASSERT_EQ(message_log().size(), 4u);
  EXPECT_TRUE(matches(message_log(), {{nullptr, WM_NCCREATE}, {nullptr, WM_CREATE}, {nullptr, WM_DESTROY},
                                      {nullptr, WM_NCDESTROY}}));
  // create_window returned null, so the log is the one place that still has the handle.
  EXPECT_FALSE(is_window(message_log()[0].hwnd));
  EXPECT_FALSE(create_window(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), kInstance, nullptr));
}

TEST_F(WindowLifeTest, APointerInWindowLongFourAndUnderAPropertyComesBackWhole) {
  // The last argument asks for 8 extra bytes per window, which gives the two slots at offsets 0
  // and 4.
  const char* cls = test_class("WordsClass", recording_proc, 0, 8);
  HWND hwnd = create_window(0, cls, "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  int object = 0;
  auto value = reinterpret_cast<intptr_t>(&object);
  // With a smaller address, a slot that kept just 32 bits would pass unnoticed.
  ASSERT_GT(static_cast<uintptr_t>(value), 0xFFFFFFFFu) << "the test needs a pointer above 4 GB";
  // Each set answers the value held before, here 0.
  EXPECT_EQ(set_window_long(hwnd, 4, value), 0);
  // Offsets 0 and 4 are 4 bytes apart but a pointer takes 8, so the slots must be stored
  // separately: writing 17 at 0 may not disturb the pointer at 4.
  EXPECT_EQ(set_window_long(hwnd, 0, 17), 0);
  EXPECT_EQ(get_window_long(hwnd, 4), value);
  EXPECT_EQ(get_window_long(hwnd, 0), 17);
  EXPECT_EQ(get_window_long(hwnd, 8), 0);  // past the extra bytes
  EXPECT_EQ(get_window_long(hwnd, 2), 0);  // not a slot
  EXPECT_TRUE(set_prop(hwnd, "THIS", &object));
  // Property names are matched without regard to case.
  EXPECT_EQ(get_prop(hwnd, "this"), &object);
  // Removal hands back the stored pointer and does not touch the object, which here lives on the
  // stack.
  EXPECT_EQ(remove_prop(hwnd, "THIS"), &object);
  EXPECT_EQ(get_prop(hwnd, "THIS"), nullptr);
}

// subclass_proc forwards to this, so it must be set before the subclassed window gets its next
// message.
WNDPROC previous_proc = nullptr;

LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Logged under another number before the message is passed on, so the log shows which procedure
  // ran first.
  if (message == WM_USER) log_message(hwnd, WM_USER + 100, wparam, lparam);
  return call_window_proc(previous_proc, hwnd, message, wparam, lparam) + 1;
}

LRESULT answering_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    log_message(hwnd, message, wparam, lparam);
    return 10;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(WindowLifeTest, ASubclassSeesAMessageFirstAndPassesItOn) {
  const char* cls = test_class("SubclassedClass", answering_proc);
  HWND hwnd = create_window(0, cls, "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  previous_proc = set_window_proc(hwnd, subclass_proc);
  EXPECT_EQ(previous_proc, answering_proc);
  // answering_proc returns 10 and subclass_proc adds 1, which proves that the result travelled
  // back through both.
  EXPECT_EQ(send_message(hwnd, WM_USER, 3, 0), 11);
  EXPECT_TRUE(matches(message_log(), {{&hwnd, WM_USER + 100, kWparam, 3}, {&hwnd, WM_USER, kWparam, 3}}));
  EXPECT_EQ(set_window_proc(hwnd, previous_proc), subclass_proc);
}

// Where nesting_proc sends its inner message; the test sets it before sending to the outer window.
HWND inner_target;

LRESULT nesting_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_USER) log_message(hwnd, message, wparam, lparam);
  if (message == WM_USER) {
    // The inner send must run to its end and return its 5 before the next line. That 5 is then
    // logged as the wparam of WM_USER + 2, and the outer send answers 5 + 1 = 6.
    LRESULT inner = send_message(inner_target, WM_USER + 1, 0, 0);
    log_message(hwnd, WM_USER + 2, static_cast<WPARAM>(inner), 0);
    return inner + 1;
  }
  if (message == WM_USER + 1) return 5;
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(WindowLifeTest, ASendFromInsideASendReturnsInOrder) {
  const char* cls = test_class("NestingClass", nesting_proc);
  HWND outer = create_window(0, cls, "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  inner_target = create_window(0, cls, "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  EXPECT_EQ(send_message(outer, WM_USER, 0, 0), 6);
  EXPECT_TRUE(matches(message_log(),
                      {{&outer, WM_USER}, {&inner_target, WM_USER + 1}, {&outer, WM_USER + 2, kWparam, 5}}));
}

TEST_F(WindowLifeTest, OwnedWindowsStayAboveTheirOwnerWhenItComesToTheTop) {
  const char* cls = test_class("OwnerClass", recording_proc);
  HWND owner = create_window(0, cls, "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), kInstance, nullptr);
  HWND first = create_window(0, cls, "", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, owner, HMENU(), kInstance, nullptr);
  HWND second = create_window(0, cls, "", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, owner, HMENU(), kInstance, nullptr);
  HWND other = create_window(0, cls, "Other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), kInstance, nullptr);
  // Activated (a click) or put on top, the owner comes up with its owned
  // windows above it in their own order; the other window goes below them.
  for (int way = 0; way < 2; ++way) {
    // Puts the other window on top at the start of both rounds, so the owner has to climb past it
    // again.
    set_window_pos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (way == 0)
      set_active_window(owner);
    else
      set_window_pos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // GW_HWNDNEXT steps to the next window below. The expected stack from the top is second,
    // first, owner, other: the pop-up created later stays above the earlier one.
    EXPECT_EQ(get_window(second, GW_HWNDNEXT), first) << way;
    EXPECT_EQ(get_window(first, GW_HWNDNEXT), owner) << way;
    EXPECT_EQ(get_window(owner, GW_HWNDNEXT), other) << way;
  }
  destroy_window(other);
  destroy_window(owner);
}

TEST_F(WindowLifeTest, TheTreeAnswersParentsChildrenOwnersAndIds) {
  const char* cls = test_class("TreeClass", recording_proc);
  HWND top = create_window(0, cls, "Top", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), kInstance, nullptr);
  HWND a = create_window(0, cls, "", WS_CHILD, 0, 0, 10, 10, top, HMENU(1), kInstance, nullptr);
  HWND b = create_window(0, cls, "", WS_CHILD, 20, 0, 10, 10, top, HMENU(2), kInstance, nullptr);
  // The parent given is a child window, and a child cannot own a pop-up, so ownership passes up to
  // top.
  HWND popup = create_window(0, cls, "", WS_POPUP, 0, 0, 10, 10, a, HMENU(), kInstance, nullptr);
  EXPECT_EQ(get_parent(a), top);
  EXPECT_EQ(get_parent(popup), top);  // owned by the top-level window of the given parent
  EXPECT_EQ(get_window(popup, GW_OWNER), top);
  EXPECT_EQ(get_window(top, GW_CHILD), a);  // the first created is on top
  EXPECT_EQ(get_window(a, GW_HWNDNEXT), b);
  EXPECT_EQ(get_window(b, GW_HWNDPREV), a);
  EXPECT_EQ(get_dlg_item(top, 2), b);
  EXPECT_EQ(get_dlg_ctrl_id(b), 2);
  EXPECT_TRUE(is_child(top, b));
  // An owned pop-up is not a child of its owner, although get_parent answers the owner for it.
  EXPECT_FALSE(is_child(top, popup));
  // x = 25 lies within b, which spans 20 to 30, and (100, 50) is in no child, so the parent itself
  // is the answer. None of these windows was created visible, and hidden children are found all
  // the same.
  EXPECT_EQ(child_window_from_point(top, {25, 5}), b);
  EXPECT_EQ(child_window_from_point(top, {100, 50}), top);
  set_window_pos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(get_window(top, GW_CHILD), b);
  set_window_pos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(get_window(top, GW_CHILD), a);
  // Leaves b above a, which sets the order of destruction checked below.
  set_window_pos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_BOTTOM's value is never a window's handle.
  EXPECT_FALSE(is_window(HWND_BOTTOM));
  // Destroying the owner takes the owned pop-up first.
  logged_messages() = {WM_DESTROY};
  message_log().clear();
  destroy_window(top);
  // After the owned pop-up and the window itself, the children follow from the top of the stack
  // down: b before a, although a was created first.
  EXPECT_TRUE(matches(message_log(), {{&popup, WM_DESTROY}, {&top, WM_DESTROY}, {&b, WM_DESTROY}, {&a, WM_DESTROY}}));
}

TEST_F(WindowLifeTest, GeometryMapsBetweenClientAreasAndTheScreen) {
  const char* cls = test_class("GeometryClass", recording_proc);
  HWND top = create_window(0, cls, "", WS_POPUP | WS_BORDER, 100, 50, 202, 102, HWND(), HMENU(), kInstance, nullptr);
  HWND child =
      create_window(WS_EX_CLIENTEDGE, cls, "", WS_CHILD, 10, 20, 40, 30, top, HMENU(1), kInstance, nullptr);
  RECT r;
  // The border takes 1 pixel on each side, so 202 by 102 leaves a client area of 200 by 100, which
  // starts at (101, 51) on the screen.
  ASSERT_TRUE(get_client_rect(top, &r));
  EXPECT_EQ(r, (RECT{0, 0, 200, 100}));
  ASSERT_TRUE(get_window_rect(child, &r));
  // A child's position counts from the parent's client area: 101 + 10 = 111 and 51 + 20 = 71, then
  // 40 and 30 more for the far corner.
  EXPECT_EQ(r, (RECT{111, 71, 151, 101}));
  ASSERT_TRUE(get_client_rect(child, &r));
  // The client edge is 2 pixels thick on each side, so 40 by 30 shrinks to 36 by 26.
  EXPECT_EQ(r, (RECT{0, 0, 36, 26}));
  POINT p{0, 0};
  client_to_screen(child, &p);
  // The child's client area starts inside its edge, at 111 + 2 and 71 + 2.
  EXPECT_EQ(p, (POINT{113, 73}));
  POINT q{0, 0};
  map_window_points(child, top, &q, 1);
  EXPECT_EQ(q, (POINT{12, 22}));
  screen_to_client(top, &p);
  // Going by way of the screen, 113 - 101 = 12 and 73 - 51 = 22, must agree with the direct
  // mapping above.
  EXPECT_EQ(p, (POINT{12, 22}));
}

}  // namespace
}  // namespace qvtest
