// Picture entries: what loading answers for pictures of each format, for
// files that are missing, not pictures, damaged or too large, and for
// files of several images; background tiles, measuring without decoding,
// the program-wide list and clipped drawing.
#include "styles/image_entry.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/image_files.h"
#include "styles_test_support.h"
#include "tests/platform/qt/gdi_picture.h"

namespace {

// A GIF of two 2 x 2 red frames.
const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
    0x02, 0x00, 0x00, 0x02, 0x03, 0x04, 0x08, 0x14, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x04, 0x08, 0x14, 0x00, 0x3B};

// A PNG announcing 100000 x 100000 pixels, with no pixel data.
const unsigned char kHugePng[] = {
    0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0,    13,   'I',  'H',  'D', 'R',  0,    1,    0x86,
    0xA0, 0,   1,   0x86, 0xA0, 8,    6,    0,    0, 0, 0xA8, 0x52, 0x0B, 0xC8, 0,   0,    0,    0,    'I',
    'D',  'A', 'T', 0x35, 0xAF, 0x06, 0x1E, 0,    0, 0, 0,    'I',  'E',  'N',  'D', 0xAE, 0x42, 0x60, 0x82};

class ImageEntryTest : public styles_test::StylesTest {
 protected:
  // The size is passed because picture bytes contain zeros. The stream is a temporary, closed at
  // the end of its statement, so the file is complete before its path is returned.
  std::filesystem::path file(const char* name, const void* bytes, size_t size) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return p;
  }
  // Red; with `clear`, the pixels where x + y is odd are transparent.
  std::filesystem::path png(const char* name, int width, int height, bool clear = false) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 0));
    // The loop condition includes clear, so an opaque picture skips the whole pass.
    for (int y = 0; clear && y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x + y) % 2) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    std::filesystem::path p = dir_ / name;
    // Not an ASSERT, which would return without a value and cannot be used in a function that
    // returns one.
    EXPECT_TRUE(image.save(QString::fromStdString(p.string()), "PNG"));
    return p;
  }
};

TEST_F(ImageEntryTest, LoadsPicturesOrTellsWhyNot) {
  const std::string good = png("red.png", 3, 2).string();
  std::string bytes;
  {
    // The bytes of a good PNG are read back so that half of them can serve as the damaged file:
    // its start is still recognised as a PNG, unlike the text file, which has no known format.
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
      {file("huge.png", kHugePng, sizeof kHugePng).string(), win::IMAGE_TOO_LARGE},
      {dir_.string(), win::IMAGE_DAMAGED},
      {"", win::IMAGE_FILE_MISSING},
  };
  for (const Case& c : cases) {
    // A failed load gives no entry at all, and the reason is read separately from
    // image_error_number.
    EXPECT_EQ(loadImageEntry(c.path.c_str()), nullptr) << c.path;
    EXPECT_EQ(image_error_number(), c.error) << c.path;
  }

  std::unique_ptr<ImageEntry> single(loadImageEntry(good.c_str()));
  ASSERT_TRUE(single);
  // The failures above left a number behind, so 0 here shows that a successful load resets it.
  EXPECT_EQ(image_error_number(), 0);
  EXPECT_EQ(single->width(), 3);
  EXPECT_EQ(single->height(), 2);
  EXPECT_FALSE(single->isMultiImage());
  // The file was saved from a format with an alpha channel, but every pixel is opaque, and that
  // does not count as transparency.
  EXPECT_FALSE(single->hasTransparency());

  QImage jpeg(5, 4, QImage::Format_RGB32);
  jpeg.fill(qRgb(0, 160, 0));
  ASSERT_TRUE(jpeg.save(QString::fromStdString((dir_ / "green.jpg").string()), "JPG"));
  std::unique_ptr<ImageEntry> photo(loadImageEntry((dir_ / "green.jpg").string().c_str()));
  ASSERT_TRUE(photo);
  // Only the size is compared, since JPEG does not keep colours exactly.
  EXPECT_EQ(photo->width(), 5);
  EXPECT_EQ(photo->height(), 4);

  std::unique_ptr<ImageEntry> animated(
      loadImageEntry(file("two.gif", kTwoFrameGif, sizeof kTwoFrameGif).string().c_str()));
  ASSERT_TRUE(animated);
  EXPECT_EQ(animated->width(), 2);
  EXPECT_TRUE(animated->isMultiImage());
}

TEST_F(ImageEntryTest, SmallBackgroundsBecomeTiles) {
  struct Case {
    int width, height;
    bool clear;
    // The size after tiling is a whole number of copies each way. For the 3 x 2 picture that is 22
    // across and 9 down, 66 x 18.
    int tileWidth, tileHeight;
  } cases[] = {
      {20, 10, false, 80, 20},  // 4 across, 2 down
      {100, 16, false, 100, 16},  // 16 high: left alone
      {3, 2, true, 66, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    std::string path = png("tile.png", c.width, c.height, c.clear).string();
    std::unique_ptr<ImageEntry> entry(loadImageEntry(path.c_str()));
    ASSERT_TRUE(entry);
    // Changes the entry in place, so width and height report the tile from here on and no longer
    // the file's picture.
    entry->makeBackgroundTile();
    EXPECT_EQ(entry->width(), c.tileWidth);
    EXPECT_EQ(entry->height(), c.tileHeight);
    EXPECT_EQ(entry->hasTransparency(), c.clear);

    // Drawn over green, every tile shows the picture's red and, where it
    // is clear, the green below.
    gdi_test::Picture picture(c.tileWidth, c.tileHeight, qRgb(0, 255, 0));
    // Drawn at the tile's own size, so no scaling blurs the comparison pixel by pixel.
    entry->drawToDevice(picture.dc(), 0, 0, c.tileWidth, c.tileHeight);
    int wrong = 0;
    for (int y = 0; y < c.tileHeight; ++y)
      for (int x = 0; x < c.tileWidth; ++x) {
        // The position is first brought back into one copy. With a width of 3, x = 3 is column 0
        // of the second copy and red in the top row, though 3 + 0 is odd.
        bool clear = c.clear && ((x % c.width) + (y % c.height)) % 2;
        // Mismatches are counted and reported once, instead of up to 1600 separate failures for
        // the 80 x 20 tile.
        wrong += picture.at(x, y) != (clear ? 0x00FF00u : 0xFF0000u);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ImageEntryTest, ClearingTheCacheReleasesEveryLivePicture) {
  // The list is shared by the whole program, so the counts below only hold from an empty start.
  // Clearing an empty list again must also work.
  clearImageCache();
  EXPECT_EQ(image_cache_count(), 0);
  clearImageCache();
  EXPECT_EQ(image_cache_count(), 0);

  std::string path = png("red.png", 3, 2).string();
  std::unique_ptr<ImageEntry> first(loadImageEntry(path.c_str()));
  std::unique_ptr<ImageEntry> copy(static_cast<ImageEntry*>(first->clone()));
  std::unique_ptr<ImageEntry> blank = ImageEntry::createBlank(4, 4, 7, 8);
  {
    ImageEntry gone(*first);
    // Each way of making an entry adds it to the list: loading, clone, createBlank and the copy
    // constructor. Leaving the block destroys one and takes it off again, which gives 3.
    EXPECT_EQ(image_cache_count(), 4);
  }
  EXPECT_EQ(image_cache_count(), 3);
  clearImageCache();
  EXPECT_EQ(image_cache_count(), 0);
  // Clearing lets go of the pictures but does not delete the entries. The unique_ptrs still own
  // them, and their destructors run later, when they are no longer listed.
  for (ImageEntry* e : {first.get(), copy.get(), blank.get()}) EXPECT_FALSE(e->valid());
  // Measurement falls back on the sizes held, and drawing draws nothing.
  EXPECT_EQ(first->width(), 3);
  gdi_test::Picture picture(4, 4);
  first->drawClipped(picture.dc(), 0, 0, 3, 2);
  // The test picture starts white, so white here means nothing was drawn.
  EXPECT_EQ(picture.at(0, 0), 0xFFFFFFu);
}

TEST_F(ImageEntryTest, MeasuresWithoutDecodingAndCountsImages) {
  std::string huge = file("huge.png", kHugePng, sizeof kHugePng).string();
  std::string two = file("two.gif", kTwoFrameGif, sizeof kTwoFrameGif).string();
  std::string red = png("red.png", 5, 3).string();
  int width = 0, height = 0;
  // The same file is refused as too large when loaded, yet its size can be read, because the
  // header alone is enough for that.
  ASSERT_TRUE(imageFileDimensions(huge.c_str(), width, height));
  EXPECT_EQ(width, 100000);
  EXPECT_EQ(height, 100000);
  ASSERT_TRUE(imageFileDimensions(red.c_str(), width, height));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  EXPECT_FALSE(imageFileDimensions((dir_ / "absent.png").string().c_str(), width, height));
  EXPECT_FALSE(imageFileDimensions(file("text.png", "not a picture", 13).string().c_str(), width, height));

  EXPECT_TRUE(imageFileIsMultiImage(two.c_str()));
  EXPECT_FALSE(imageFileIsMultiImage(red.c_str()));
  // A file that is absent simply has no second image, so the answer is a plain false.
  EXPECT_FALSE(imageFileIsMultiImage((dir_ / "absent.gif").string().c_str()));
}

TEST_F(ImageEntryTest, DrawsScaledIntoItsRectangleAndNowhereElse) {
  // The colour cube is selected by the drawing; on a true-colour picture
  // it changes nothing.
  makeColorCubePalette();
  ASSERT_TRUE(color_cube_palette());
  std::string path = png("checks.png", 2, 2, true).string();
  std::unique_ptr<ImageEntry> entry(loadImageEntry(path.c_str()));
  ASSERT_TRUE(entry);
  gdi_test::Picture picture(10, 8);
  // Set before drawing, so that the last column stays white if the entry respects a clip already
  // on the device.
  win::intersect_clip_rect(picture.dc(), 0, 0, 9, 8);
  // 2 x 2 scaled to 4 x 4 at (2, 2): each source pixel becomes 2 x 2.
  entry->drawClipped(picture.dc(), 2, 2, 4, 4);
  // Only the red source pixels leave a mark. The clear ones let the white ground through, seen as
  // points inside the 4 x 4 square.
  EXPECT_EQ(picture.rows({{0xFF0000, 'r'}}), gdi_test::lines({
                                                 "..........",
                                                 "..........",
                                                 "..rr......",
                                                 "..rr......",
                                                 "....rr....",
                                                 "....rr....",
                                                 "..........",
                                                 "..........",
                                             }));
  // A tile larger than its clip is cut to the clip, and the device's own
  // clip (x below 9) still holds afterwards.
  gdi_test::Picture cut(10, 8);
  win::intersect_clip_rect(cut.dc(), 0, 0, 9, 8);
  // Stretched to 10 x 8, each source pixel covers 5 x 4. The upper red block spans x 0 to 4, and
  // the clip leaves only x = 4. The lower one spans 5 to 9, and the device's clip removes 9.
  entry->drawTile(cut.dc(), win::RECT{0, 0, 10, 8}, win::RECT{4, 0, 10, 8});
  EXPECT_EQ(cut.rows({{0xFF0000, 'r'}}), gdi_test::lines({
                                             "....r.....",
                                             "....r.....",
                                             "....r.....",
                                             "....r.....",
                                             ".....rrrr.",
                                             ".....rrrr.",
                                             ".....rrrr.",
                                             ".....rrrr.",
                                         }));
  win::RECT box;
  win::get_clip_box(cut.dc(), box);
  // A right edge of 10 would mean that the tile's clip had replaced the device's and was never
  // undone.
  EXPECT_EQ(box.right, 9);
  // The palette is shared, so it is removed again rather than left for whichever test runs next.
  deleteColorCubePalette();
  EXPECT_FALSE(color_cube_palette());
}

TEST_F(ImageEntryTest, PicturesMadeInMemoryDrawAsGiven) {
  // Each number is 0x00RRGGBB, with the upper row first: red, blue, then green, white. The top
  // byte is 0 and must not be read as transparency, or nothing would be drawn.
  const uint32_t pixels[] = {0x00FF0000, 0x000000FF, 0x0000FF00, 0x00FFFFFF};
  struct Case {
    const char* what;
    // Unlike loadImageEntry, these makers give back an entry even when they fail. It is never null
    // here, but reports that it is not valid and draws nothing.
    std::unique_ptr<ImageEntry> entry;
    bool valid;
    const char* drawn;  // the 2 x 2 picture, rows joined by '\n'
  } cases[] = {
      {"from pixels", ImageEntry::createFromDib(2, 2, pixels, 4), true, "rb\ng."},
      {"too few pixels", ImageEntry::createFromDib(2, 2, pixels, 3), false, "..\n.."},
      {"blank", ImageEntry::createBlank(2, 2, 42, 8), true, "##\n##"},
      {"blank of no size", ImageEntry::createBlank(0, 2, 42, 8), false, "..\n.."},
      {"too large", ImageEntry::createBlank(win::kMaxImageSide + 1, 1, 0, 32), false, "..\n.."},
      {"from a bitmap", ImageEntry::createFromBits(2, 2, win::create_bitmap(2, 2, 1, 32)), true, "##\n##"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.entry->valid(), c.valid) << c.what;
    gdi_test::Picture picture(2, 2);
    c.entry->drawClipped(picture.dc(), 0, 0, 2, 2);
    // White reads as a point, like ground left untouched, so the fourth pixel of the first case
    // looks the same as no drawing. A colour other than the three listed shows as '#'.
    EXPECT_EQ(picture.rows({{0xFF0000, 'r'}, {0x0000FF, 'b'}, {0x00FF00, 'g'}}), c.drawn) << c.what;
  }
  // The index counts rows of the table above, so adding a case before the blank one would move it.
  // 42 and 8 are the last two arguments of createBlank, handed back unchanged.
  EXPECT_EQ(cases[2].entry->value(), 42);
  EXPECT_EQ(cases[2].entry->depth(), 8);
  EXPECT_EQ(cases[2].entry->width(), 2);
}

}  // namespace
