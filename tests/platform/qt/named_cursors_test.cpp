/*
 * Loads cursors by name, some mapped to Qt's own shapes and others read from picture files, and
 * checks the hot spot each picture gets. The cursor folder is shared by the program and is reset
 * at the end.
 */
#include "platform/qt/named_cursors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/qt/cursors.h"

namespace {

using namespace win;

TEST(NamedCursorsTest, SplitCursorsAndPicturesWithHotSpots) {
  HCURSOR lr = load_named_cursor(kInstance, "LeftRightDrag");
  ASSERT_TRUE(lr);
  EXPECT_EQ(detail::qt_cursor(lr)->shape(), Qt::SplitHCursor);
  EXPECT_EQ(detail::qt_cursor(load_named_cursor(kInstance, "UpDownDrag"))->shape(), Qt::SplitVCursor);
  // Asking again for the same name answers the same handle, not a second cursor.
  EXPECT_EQ(load_named_cursor(kInstance, "LeftRightDrag"), lr);

  QTemporaryDir dir;
  QImage picture(16, 12, QImage::Format_ARGB32);
  picture.fill(Qt::black);
  // Saved before the HotSpot text is set, so this file carries none and its hot spot falls back to
  // the middle: 16 / 2 = 8 and 12 / 2 = 6.
  ASSERT_TRUE(picture.save(dir.path() + "/Centred.png"));
  picture.setText("HotSpot", "3,4");
  ASSERT_TRUE(picture.save(dir.path() + "/Pointed.png"));
  test::set_cursor_folder(dir.path().toStdString());
  const QCursor* centred = detail::qt_cursor(load_named_cursor(kInstance, "Centred"));
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->hotSpot(), QPoint(8, 6));
  const QCursor* pointed = detail::qt_cursor(load_named_cursor(kInstance, "Pointed"));
  ASSERT_TRUE(pointed);
  EXPECT_EQ(pointed->hotSpot(), QPoint(3, 4));
  EXPECT_FALSE(load_named_cursor(kInstance, "Missing"));
  EXPECT_FALSE(load_named_cursor(kInstance, "../Pointed"));
  test::set_cursor_folder("");
}

}  // namespace
