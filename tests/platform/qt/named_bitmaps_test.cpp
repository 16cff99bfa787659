/*
 * Loads bitmaps by system id and by name from a picture folder, then reads pixels of the resulting
 * object to see that the right picture came back. The folder is a setting shared by the program,
 * so the test that changes it puts back the empty one at its end.
 */
#include "platform/qt/named_bitmaps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/qt/gdi_object_data.h"
#include "platform/qt/gdi_objects.h"

namespace {

using namespace win;

bool black(HBITMAP b, int x, int y) { return detail::bitmap_of(b)->image.pixel(x, y) == qRgb(0, 0, 0); }

TEST(NamedBitmapsTest, SystemArrowsPointTheirWay) {
  struct Case {
    uintptr_t id;
    QPoint ink;
    QPoint blank;
  };
  // Each pair of points lies either side of the centre (8, 8). The up arrow has ink at y = 6 and
  // none at y = 10, so an arrow turned the wrong way fails both checks.
  const Case cases[] = {{OBM_UPARROW, {8, 6}, {8, 10}},
                        {OBM_DNARROW, {8, 10}, {8, 6}},
                        {OBM_RGARROW, {10, 8}, {6, 8}},
                        {OBM_LFARROW, {6, 8}, {10, 8}}};
  for (const Case& c : cases) {
    HBITMAP b = load_system_bitmap(c.id);
    ASSERT_TRUE(b) << c.id;
    EXPECT_EQ(detail::bitmap_of(b)->image.size(), QSize(17, 17));
    EXPECT_TRUE(black(b, c.ink.x(), c.ink.y())) << c.id;
    EXPECT_FALSE(black(b, c.blank.x(), c.blank.y())) << c.id;
    delete_object(b);
  }
  EXPECT_FALSE(load_system_bitmap(1));
}

TEST(NamedBitmapsTest, ProgramPicturesByName) {
  QTemporaryDir dir;
  // Unequal sides and a check of the last pixel, (2, 1), would show up swapped dimensions.
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(picture.save(dir.path() + "/Logo.png"));
  test::set_bitmap_folder(dir.path().toStdString());
  HBITMAP b = load_bitmap(kInstance, "Logo");
  ASSERT_TRUE(b);
  EXPECT_EQ(detail::bitmap_of(b)->image.size(), QSize(3, 2));
  EXPECT_EQ(detail::bitmap_of(b)->image.pixel(2, 1), qRgb(10, 200, 30));
  delete_object(b);
  EXPECT_FALSE(load_bitmap(kInstance, "Missing"));
  // A name may not lead out of the folder; it answers no bitmap, just as a missing or empty name
  // does.
  EXPECT_FALSE(load_bitmap(kInstance, "../Logo"));
  EXPECT_FALSE(load_bitmap(kInstance, ""));
  test::set_bitmap_folder("");
}

}  // namespace
