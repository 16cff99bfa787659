// Pictures as a person sees them with show_inline_images on: a page's IMG
// shows its picture at its box in the window, scaled to its WIDTH and
// HEIGHT, and a picture that is missing shows the missing-image picture.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "edit_fixture.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/test_support.h"
#include "qv_test_paths.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace edit_test {
namespace {

constexpr QRgb kPictureColour = qRgb(20, 180, 60);
// The missing-image picture the build installs.
constexpr const char* kMissingPicture = QV_BINARY_DIR "/GIF/noimg.gif";

// How many pixels of the picture have the colour, and the box around them.
int count_colour(const QImage& picture, QRgb colour, QRect* box) {
  int count = 0;
  QRect around;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
        ++count;
        around |= QRect(x, y, 1, 1);
      }
  *box = around;
  return count;
}

// Whether `part` stands somewhere in `picture`, pixel for pixel where it
// is opaque.
bool shows(const QImage& picture, const QImage& part) {
  QImage whole = picture.convertToFormat(QImage::Format_RGB32);
  QImage small = part.convertToFormat(QImage::Format_ARGB32);
  for (int top = 0; top + small.height() <= whole.height(); ++top)
    for (int left = 0; left + small.width() <= whole.width(); ++left) {
      bool same = true;
      for (int y = 0; same && y < small.height(); ++y)
        for (int x = 0; same && x < small.width(); ++x)
          same = qAlpha(small.pixel(x, y)) < 128 ||
                 (whole.pixel(left + x, top + y) & 0xFFFFFF) == (small.pixel(x, y) & 0xFFFFFF);
      if (same) return true;
    }
  return false;
}

class PicturesInWindowTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    setrc("show_inline_images", "true");
    // The test program's installation folder holds no pictures of its own.
    setrc("unavailable_image", kMissingPicture);
  }
  void TearDown() override {
    setrc("show_inline_images", "false");
    setrc("unavailable_image", "GIF/noimg.gif");
    EditTest::TearDown();
  }
};

TEST_F(PicturesInWindowTest, APagesPicturesShowAtTheirBoxes) {
  QImage solid(10, 6, QImage::Format_RGB32);
  solid.fill(kPictureColour);
  ASSERT_TRUE(solid.save(QString::fromStdString((folder_ / "solid.png").string()), "PNG"));
  ASSERT_NE(open("<P>before <IMG SRC=\"solid.png\" WIDTH=\"40\" HEIGHT=\"30\"> after</P>"
                 "<P>gone <IMG SRC=\"missing.png\"></P>"),
            nullptr)
      << alerts();
  QImage pane = win::test::grab(window()->mainView()->drawWindow());
  pane.save(test_picture_path("pictures_in_window.png").c_str());

  QRect box;
  EXPECT_EQ(count_colour(pane, kPictureColour, &box), 40 * 30) << "the picture scaled to its WIDTH and HEIGHT";
  EXPECT_EQ(box.size(), QSize(40, 30));
  uint32_t offset = 0;
  DocNode* before = find("before", &offset);
  ASSERT_NE(before, nullptr);
  EXPECT_GT(box.left(), pointOf(before, offset).x) << "after the text before it";

  QImage missing(kMissingPicture);
  ASSERT_FALSE(missing.isNull());
  EXPECT_TRUE(shows(pane, missing)) << "the missing-image picture";
}

}  // namespace
}  // namespace edit_test
