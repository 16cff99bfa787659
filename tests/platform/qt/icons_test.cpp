/*
 * Loads each of five stock icons and counts its pixels that are not fully transparent, so a blank
 * picture fails; loading an icon twice must give the same handle, and an unknown id must give
 * none.
 */
#include "platform/qt/icons.h"

#include <gtest/gtest.h>

namespace {

using namespace win;

TEST(IconsTest, SystemIconsAre32PixelPicturesWithInk) {
  for (uintptr_t id : {IDI_APPLICATION, IDI_WARNING, IDI_INFORMATION, IDI_ERROR, IDI_QUESTION}) {
    HICON icon = load_icon(0, id);
    ASSERT_TRUE(icon) << id;
    EXPECT_EQ(load_icon(0, id), icon);
    const QImage* image = detail::icon_image(icon);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(32, 32));
    int ink = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ink += qAlpha(image->pixel(x, y)) > 0;
    EXPECT_GT(ink, 50) << id;
  }
  EXPECT_NE(load_icon(0, IDI_WARNING), load_icon(0, IDI_ERROR));
  EXPECT_FALSE(load_icon(0, 1));
}

}  // namespace
