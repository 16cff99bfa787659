// Picture entries: what loading answers for pictures of each format, for
// files that are missing, not pictures, damaged or too large, and for
// files of several images.
#include "styles/image_entry.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/qt/image_files.h"
#include "styles_test_support.h"

namespace {

// A GIF of two 2 x 2 red frames.
const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
    0x02, 0x00, 0x00, 0x02, 0x03, 0x04, 0x08, 0x14, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x04, 0x08, 0x14, 0x00, 0x3B};

class ImageEntryTest : public styles_test::StylesTest {
 protected:
  std::filesystem::path file(const char* name, const void* bytes, size_t size) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return p;
  }
  std::filesystem::path png(const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    std::filesystem::path p = dir_ / name;
    EXPECT_TRUE(image.save(QString::fromStdString(p.string()), "PNG"));
    return p;
  }
};

TEST_F(ImageEntryTest, LoadsPicturesOrTellsWhyNot) {
  const std::string good = png("red.png", 3, 2).string();
  // A PNG announcing 100000 x 100000 pixels, with no pixel data.
  const unsigned char huge[] = {
      0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0,    13,   'I',  'H',  'D', 'R',  0,    1,    0x86,
      0xA0, 0,   1,   0x86, 0xA0, 8,    6,    0,    0, 0, 0xA8, 0x52, 0x0B, 0xC8, 0,   0,    0,    0,    'I',
      'D',  'A', 'T', 0x35, 0xAF, 0x06, 0x1E, 0,    0, 0, 0,    'I',  'E',  'N',  'D', 0xAE, 0x42, 0x60, 0x82};
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {(dir_ / "absent.gif").string(), win::IMAGE_FILE_MISSING},
      {file("text.gif", "not a picture", 13).string(), win::IMAGE_UNKNOWN_FORMAT},
      {file("cut.png", bytes.data(), bytes.size() / 2).string(), win::IMAGE_DAMAGED},
      {file("huge.png", huge, sizeof huge).string(), win::IMAGE_TOO_LARGE},
      {dir_.string(), win::IMAGE_DAMAGED},
      {"", win::IMAGE_FILE_MISSING},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadImageEntry(c.path.c_str()), nullptr) << c.path;
    EXPECT_EQ(image_error_number(), c.error) << c.path;
  }

  std::unique_ptr<ImageEntry> single(loadImageEntry(good.c_str()));
  ASSERT_TRUE(single);
  EXPECT_EQ(image_error_number(), 0);
  EXPECT_EQ(single->width(), 3);
  EXPECT_EQ(single->height(), 2);
  EXPECT_FALSE(single->isMultiImage());
  EXPECT_FALSE(single->hasTransparency());

  QImage jpeg(5, 4, QImage::Format_RGB32);
  jpeg.fill(qRgb(0, 160, 0));
  ASSERT_TRUE(jpeg.save(QString::fromStdString((dir_ / "green.jpg").string()), "JPG"));
  std::unique_ptr<ImageEntry> photo(loadImageEntry((dir_ / "green.jpg").string().c_str()));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->width(), 5);
  EXPECT_EQ(photo->height(), 4);

  std::unique_ptr<ImageEntry> animated(
      loadImageEntry(file("two.gif", kTwoFrameGif, sizeof kTwoFrameGif).string().c_str()));
  ASSERT_TRUE(animated);
  EXPECT_EQ(animated->width(), 2);
  EXPECT_TRUE(animated->isMultiImage());
}

}  // namespace
