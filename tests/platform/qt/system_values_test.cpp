/*
 * Pins down the system values that programs ask for: colours and their brushes, window metrics,
 * device capabilities and the version number. Most expectations are fixed numbers, so they hold on
 * any desktop theme; the screen size is compared with what Qt reports for the primary screen.
 */
#include "platform/qt/system_values.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/gdi_objects.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;

TEST(SystemValues, ClassicColourTable) {
  struct Case {
    int index;
    // A COLORREF is 0x00BBGGRR, so 0x800000 is dark blue and 0xE1FFFF a pale yellow.
    COLORREF color;
  } cases[] = {
      {COLOR_BTNFACE, 0xC0C0C0},     {COLOR_BTNSHADOW, 0x808080},     {COLOR_BTNHIGHLIGHT, 0xFFFFFF},
      {COLOR_3DDKSHADOW, 0x000000},  {COLOR_BTNTEXT, 0x000000},       {COLOR_WINDOW, 0xFFFFFF},
      {COLOR_WINDOWTEXT, 0x000000},  {COLOR_WINDOWFRAME, 0x000000},   {COLOR_GRAYTEXT, 0x808080},
      {COLOR_HIGHLIGHT, 0x800000},   {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, {COLOR_APPWORKSPACE, 0x808080},
      {COLOR_SCROLLBAR, 0xC0C0C0},   {COLOR_ACTIVECAPTION, 0x800000}, {COLOR_INACTIVECAPTION, 0x808080},
      {COLOR_CAPTIONTEXT, 0xFFFFFF}, {COLOR_INFOBK, 0xE1FFFF},        {COLOR_INFOTEXT, 0x000000},
      {COLOR_MENU, 0xC0C0C0},        {COLOR_MENUTEXT, 0x000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get_sys_color(c.index), c.color) << c.index;
    LOGBRUSH lb;
    // Reads the colour back out of the brush, so the brush table cannot drift from the colour
    // table.
    ASSERT_TRUE(get_object(get_sys_color_brush(c.index), lb));
    EXPECT_EQ(lb.lbColor, c.color);
  }
  // An unknown index gives 0, which is also black, so the colour alone does not show the error; a
  // brush request answers null instead.
  EXPECT_EQ(get_sys_color(99), 0u);
  EXPECT_FALSE(get_sys_color_brush(-1));
  // System brushes belong to the system.
  EXPECT_TRUE(delete_object(get_sys_color_brush(COLOR_WINDOW)));
  // The deletion reports success but leaves the brush alive for other users.
  EXPECT_TRUE(get_object_type(get_sys_color_brush(COLOR_WINDOW)));
}

TEST(SystemValues, MetricsCapsAndVersion) {
  struct Case {
    int index, value;
  } cases[] = {
      {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CXHSCROLL, 16},   {SM_CYVSCROLL, 16},   {SM_CXBORDER, 1},
      {SM_CYBORDER, 1},   {SM_CYCAPTION, 18}, {SM_CXICON, 32},      {SM_CYICON, 32},      {SM_CXDOUBLECLK, 4},
      {SM_CYDOUBLECLK, 4}, {SM_CXMENUCHECK, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(get_system_metrics(c.index), c.value) << c.index;
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(get_system_metrics(SM_CXSCREEN), screen.width());
  EXPECT_EQ(get_system_metrics(SM_CYSCREEN), screen.height());

  gdi_test::Picture pic(1, 1);
  EXPECT_EQ(get_device_caps(pic.dc(), LOGPIXELSX), 96);
  EXPECT_EQ(get_device_caps(pic.dc(), LOGPIXELSY), 96);
  EXPECT_EQ(get_device_caps(pic.dc(), BITSPIXEL), 32);
  EXPECT_EQ(get_device_caps(pic.dc(), PLANES), 1);
  EXPECT_EQ(get_device_caps(pic.dc(), HORZRES), screen.width());
  EXPECT_TRUE(get_device_caps(pic.dc(), RASTERCAPS) & RC_BITBLT);
  // At 32 bits per pixel colours are stored directly, so no palette is offered.
  EXPECT_FALSE(get_device_caps(pic.dc(), RASTERCAPS) & RC_PALETTE);

  DWORD version = get_version();
  // The low byte is the major version and the next the minor one, giving 4.0. The clear top bit
  // marks the NT family.
  EXPECT_EQ(version & 0xFF, 4u);
  EXPECT_EQ((version >> 8) & 0xFF, 0u);
  EXPECT_EQ(version & 0x80000000u, 0u);
}
