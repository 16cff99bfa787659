// Dialog item records: golden bytes, the class and style table, padding,
// and the pixel to dialog unit conversions they rest on.
#include "gui/toolkit/item_template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/window_base.h"
#include "platform/qt/dialog_manager.h"
#include "tests/gui/template_hex.h"

namespace {

using guitest::hex;

// An item with a text, a type code, an id and a pixel rectangle.
struct Item : WindowBase {
  Item(const char* text, int32_t type, int32_t id, int left, int top, int width, int height)
      : WindowBase(text, type, id) {
    win::POINT at{left, top};
    setPosition(&at);
    win::SIZE size{width, height};
    setSize(&size);
  }
};

class ItemTemplateTest : public testing::Test {
 protected:
  void SetUp() override { set_dialog_base_units(6, 13); }
  void TearDown() override { reset_dialog_base_units(); }
};

}  // namespace

TEST_F(ItemTemplateTest, GoldenRecordsByTypeCode) {
  struct Case {
    const char* name;
    const char* text;
    int32_t type;
    const char* bytes;
  } cases[] = {
      // style 50030000, x 10*4/6=6, y 20*8/13=12, cx 60*4/6=40, cy 23*8/13=14, id 1.
      {"push button", "OK", 30,
       "00 00 03 50 00 00 00 00 06 00 0C 00 28 00 0E 00 01 00 "
       "42 00 55 00 54 00 54 00 4F 00 4E 00 00 00 4F 00 4B 00 00 00 00 00"},
      // The only class with the client edge.
      {"combo box", "", 37,
       "02 00 03 50 00 02 00 00 06 00 0C 00 28 00 0E 00 01 00 "
       "43 00 4F 00 4D 00 42 00 4F 00 42 00 4F 00 58 00 00 00 00 00 00 00"},
      // Type 35 (and any code outside the table) is a STATIC 0x20005; the
      // odd text ends the record two bytes off a 4-byte boundary: padded.
      {"type 35", "A\xE9!", 35,
       "05 00 02 50 00 00 00 00 06 00 0C 00 28 00 0E 00 01 00 "
       "53 00 54 00 41 00 54 00 49 00 43 00 00 00 41 00 E9 00 21 00 00 00 00 00 00 00"},
      {"edit stack", "", 38,
       "05 00 02 50 00 00 00 00 06 00 0C 00 28 00 0E 00 01 00 "
       "53 00 54 00 41 00 54 00 49 00 43 00 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    Item item(c.text, c.type, 1, 10, 20, 60, 23);
    TemplateBuffer buffer;
    Rect16 extent;
    int count = 0;
    ASSERT_TRUE(item.appendTemplate(buffer, extent, count)) << c.name;
    EXPECT_EQ(hex(buffer), c.bytes) << c.name;
    EXPECT_EQ(count, 1) << c.name;
    EXPECT_EQ(buffer.size() % 4, 0u) << c.name;
  }
}

TEST_F(ItemTemplateTest, NextRecordStartsPaddedAndExtentCollectsBoth) {
  Item odd("Yes", 33, 7, 5, 8, 30, 10);
  Item after("", 39, 8, 40, 2, 50, 12);
  TemplateBuffer buffer;
  Rect16 extent;
  int count = 0;
  ASSERT_TRUE(odd.appendTemplate(buffer, extent, count));
  ASSERT_EQ(buffer.size(), 44u);  // 2*6 + 2*3 + 24 = 42, padded
  EXPECT_EQ(buffer[42], 0);
  EXPECT_EQ(buffer[43], 0);
  ASSERT_TRUE(after.appendTemplate(buffer, extent, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(buffer.size(), 44u + 32u);  // 2*4 + 24
  EXPECT_EQ(buffer[44 + 16], 8);        // the second record's id
  EXPECT_EQ(buffer[44 + 18], 'E');      // and its class
  // The union with the all-zero start spans from 0, as a dialog's extent
  // does.
  EXPECT_EQ(extent, (Rect16{0, 0, 18, 90}));
}

TEST_F(ItemTemplateTest, PinnedFontUnits) {
  reset_dialog_base_units();
  long units = win::get_dialog_base_units();
  DialogBaseUnits font = dialog_base_units();
  EXPECT_EQ(font.x, win::loword(static_cast<uintptr_t>(units)));
  EXPECT_EQ(font.y, win::hiword(static_cast<uintptr_t>(units)));
  EXPECT_EQ(font.x, 7);
  EXPECT_EQ(font.y, 13);
  Item item("OK", 30, 1, 10, 20, 60, 23);
  TemplateBuffer buffer;
  Rect16 extent;
  int count = 0;
  ASSERT_TRUE(item.appendTemplate(buffer, extent, count));
  // x 10*4/7=5, y 20*8/13=12, cx 60*4/7=34, cy 23*8/13=14.
  EXPECT_EQ(hex(buffer).substr(0, 53), "00 00 03 50 00 00 00 00 05 00 0C 00 22 00 0E 00 01 00");
}

TEST_F(ItemTemplateTest, ConversionsTruncateTowardZero) {
  struct Case {
    int16_t px;
    int16_t x;
    int16_t y;
  } cases[] = {
      {0, 0, 0}, {5, 3, 3}, {6, 4, 3}, {-5, -3, -3}, {-6, -4, -3}, {-7, -4, -4}, {13, 8, 8}, {-13, -8, -8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixels_to_dialog_x(c.px), c.x) << c.px;
    EXPECT_EQ(pixels_to_dialog_y(c.px), c.y) << c.px;
  }
}

TEST_F(ItemTemplateTest, UnusableBaseUnitsAreIgnored) {
  set_dialog_base_units(0, 0);
  EXPECT_EQ(dialog_base_unit_x(), 6);
  EXPECT_EQ(dialog_base_unit_y(), 13);
  reset_dialog_base_units();
  EXPECT_GT(dialog_base_unit_x(), 0);
  EXPECT_GT(dialog_base_unit_y(), 0);
  EXPECT_EQ(pixels_to_dialog_x(0), 0);
}
