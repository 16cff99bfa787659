/*
 * Checks static controls: how prefix marks are removed from text, how labels and grey rectangles
 * appear, and how an icon holder changes its icon. Labels are checked through the QLabel inside
 * the control's widget, while rectangles and icons are checked by the colours of painted pixels.
 * The control tests destroy their parent at the end, which takes the controls along.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <vector>

#include "platform/qt/icons.h"
#include "platform/qt/messages.h"
#include "platform/qt/static_control.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

TEST(StaticText, PrefixMarksAreDropped) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A doubled mark becomes one & and a single mark vanishes, read from left to right: in "&&&x"
  // the first two give & and the third is dropped, leaving "&x".
  for (const Case& c : std::vector<Case>{{"&Name:", "Name:"}, {"A && B", "A & B"}, {"end&", "end"}, {"&&&x", "&x"}})
    EXPECT_EQ(without_prefix(c.in), c.out) << c.in;
}

using StaticTest = WindowTest;

TEST_F(StaticTest, LabelsShowTheirTextAndGreyRectanglesPaint) {
  HWND parent = create_window(0, test_class("StaticParent", recording_proc), "Statics",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, HWND(), HMENU(), kInstance, nullptr);
  HWND label = create_window(0, "Static", "&File name:", WS_CHILD | WS_VISIBLE | SS_RIGHT, 5, 5, 100, 20, parent,
                             HMENU(1), kInstance, nullptr);
  HWND plain = create_window(0, "STATIC", "a&b", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 5, 30, 100, 20, parent,
                             HMENU(2), kInstance, nullptr);
  HWND grey = create_window(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, 5, 60, 50, 20, parent, HMENU(3),
                            kInstance, nullptr);
  test::pump();
  // The pointer is kept across set_window_text below, so the new text has to reach the same
  // QLabel.
  auto* shown = test::widget(label)->findChild<QLabel*>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), "File name:");
  EXPECT_TRUE(shown->alignment() & Qt::AlignRight);
  EXPECT_EQ(test::widget(plain)->findChild<QLabel*>()->text(), "a&b");
  set_window_text(label, "&Other");
  EXPECT_EQ(shown->text(), "Other");
  COLORREF c = get_sys_color(COLOR_BTNSHADOW);
  // A COLORREF holds red in its low byte, so it is split into channels rather than handed to
  // QColor whole.
  EXPECT_EQ(test::picture(grey).pixelColor(3, 3), QColor(get_r_value(c), get_g_value(c), get_b_value(c)));
  destroy_window(parent);
}

TEST_F(StaticTest, AnIconHolderShowsTheIconSet) {
  HWND parent = create_window(0, test_class("StaticParent", recording_proc), "Statics",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120, HWND(), HMENU(), kInstance, nullptr);
  HWND holder = create_window(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 40, 40, parent, HMENU(4),
                              kInstance, nullptr);
  test::pump();
  // How many pixels of the holder differ from the dialog face.
  auto marked = [&] {
    // Grabs the parent's window rather than the holder, so pixels the holder leaves unpainted show
    // the face behind it. The origin is mapped into that picture, and 32 by 32 pixels are
    // compared.
    QImage shown = test::grab(parent);
    QPoint origin = test::widget(holder)->mapTo(test::widget(parent)->window(), QPoint(0, 0));
    COLORREF face = get_sys_color(COLOR_BTNFACE);
    QColor plain(get_r_value(face), get_g_value(face), get_b_value(face));
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) n += shown.pixelColor(origin + QPoint(x, y)) != plain;
    return n;
  };
  EXPECT_EQ(marked(), 0);
  HICON warning = load_icon(0, IDI_WARNING);
  // STM_SETICON answers the icon held before: none here, the warning icon when it is removed
  // below.
  EXPECT_FALSE(send_message(holder, STM_SETICON, warning.value, 0));
  EXPECT_EQ(static_cast<uint32_t>(send_message(holder, STM_GETICON, 0, 0)), warning.value);
  // The repaint has to run before the picture is taken.
  test::pump();
  EXPECT_GT(marked(), 100);
  // A zero handle takes the icon away, and the holder must then show the plain face again.
  EXPECT_EQ(static_cast<uint32_t>(send_message(holder, STM_SETICON, 0, 0)), warning.value);
  test::pump();
  EXPECT_EQ(marked(), 0);
  destroy_window(parent);
}

}  // namespace
}  // namespace qvtest
