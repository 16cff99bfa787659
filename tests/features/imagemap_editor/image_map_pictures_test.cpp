// What a person sees of the editor over a solid-colour picture: the
// outlines and handles inverted over the picture, the highlight tool's
// white picture with the areas inverted, and the picture's own colour
// back once the areas are gone.  The grabs go to the test pictures folder.
#include <gtest/gtest.h>

#include "h/command_numbers.h"
#include "platform/qt/test_support.h"
#include "views/docwindow/edit_canvas.h"
#include "image_map_fixture.h"
#include "tests/support/test_pictures.h"

namespace map_test {
namespace {

constexpr const char* kTwoAreas =
    "<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\" USEMAP=\"#m\"></P>"
    "<MAP NAME=\"m\"><AREA SHAPE=\"RECT\" COORDS=\"10,10,40,30\" HREF=\"a.html\">"
    "<AREA SHAPE=\"RECT\" COORDS=\"60,40,100,70\" HREF=\"b.html\"></MAP>";

constexpr QRgb kInverted = qRgb(255 - 20, 255 - 180, 255 - 60);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

class ImageMapPicturesTest : public ImageMapTest {
 protected:
  // The probed pixels of the editor's picture, saved under the name.
  void expectPixels(const char* name, const std::vector<std::pair<QPoint, QRgb>>& probes) {
    QImage shown = editorPicture();
    shown.save(test_picture_path(name).c_str());
    ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
    for (const auto& [at, colour] : probes)
      EXPECT_EQ(shown.pixel(at) & 0xFFFFFF, colour & 0xFFFFFF)
          << name << " at " << at.x() << "," << at.y() << ": " << std::hex << shown.pixel(at);
  }
};

TEST_F(ImageMapPicturesTest, OutlinesHandlesHighlightAndThePictureBack) {
  ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
  play({});
  expectPixels("imagemap_outlines.png", {{{18, 10}, kInverted},  // A's top side
                                         {{10, 20}, kInverted},  // A's left side
                                         {{60, 55}, kInverted},  // B's left side
                                         {{25, 20}, kColour},    // inside A
                                         {{8, 8}, kColour},      // no handle yet
                                         {{5, 75}, kColour}});
  play({clickEditor(25, 20)});
  expectPixels("imagemap_handles.png", {{{8, 8}, kInverted},    // A's top-left handle
                                        {{10, 20}, kColour},    // the outline under the left handle
                                        {{58, 38}, kColour}});  // B has none
  play({tool(cmd::kImageMapToolHighlightHotspots)});
  expectPixels("imagemap_highlight.png", {{{5, 75}, kWhite},    // the picture hidden
                                          {{25, 20}, kBlack},   // A selected: filled
                                          {{80, 55}, kWhite},   // B: outline only
                                          {{60, 55}, kBlack}});
  play({tool(cmd::kImageMapToolSelect), key(Qt::Key_A, Qt::NoModifier, "a"), key(Qt::Key_Delete)});
  EXPECT_TRUE(editor()->areas().empty());
  EXPECT_TRUE(pane()->editorShown());
  expectPixels("imagemap_deleted.png", {{{18, 10}, kColour}, {{8, 8}, kColour}, {{60, 55}, kColour}});
}

// A background picture with clear pixels lies tiled over the page colour:
// its left half clear, its right half red, 20 pixels square.  The grid is
// fixed to the page, so columns 20 pixels apart look alike.
TEST_F(ImageMapPicturesTest, ATransparentBackgroundPictureIsTiledOverThePageColour) {
  QImage tile(20, 20, QImage::Format_ARGB32);
  tile.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 20; ++x) tile.setPixel(x, y, qRgb(220, 0, 0));
  ASSERT_TRUE(tile.save(QString::fromStdString((folder_ / "tile.png").string()), "PNG"));
  ASSERT_TRUE(openPage("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                       "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY BACKGROUND=\"tile.png\" BGCOLOR=\"#FFFF00\">"
                       "<P>x</P></BODY></HTML>\n"))
      << alerts();
  play({});
  QImage shown = win::test::picture(canvas()->drawWindow());
  shown.save(test_picture_path("imagemap_background.png").c_str());
  ASSERT_GT(shown.width(), 400);
  ASSERT_GT(shown.height(), 300);
  // Below the text: only the background there.
  const int y = shown.height() - 30;
  int red = 0;
  int page = 0;
  for (int x = 0; x < 400; ++x) {
    QRgb c = shown.pixel(x, y) & 0xFFFFFF;
    red += c == (qRgb(220, 0, 0) & 0xFFFFFF);
    page += c == (qRgb(255, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(c, shown.pixel(x + 20, y) & 0xFFFFFF) << "not tiled at " << x;
    EXPECT_EQ(c, shown.pixel(x, y - 20) & 0xFFFFFF) << "not tiled at " << x;
  }
  EXPECT_EQ(red, 200) << "half of every tile is red";
  EXPECT_EQ(page, 200) << "the clear half shows the page colour";
}

// The selected picture's caret is a one-pixel frame just outside it, in
// place of the insertion bar; it goes when the caret leaves the picture.
TEST_F(ImageMapPicturesTest, TheSelectedPictureIsFramedByTheCaret) {
  ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
  play({});
  win::RECT place{};
  ASSERT_TRUE(pane()->editorPlace(place));
  win::RECT frame{};
  ASSERT_TRUE(pane()->frameCaretPlace(frame));
  EXPECT_EQ(frame.left, place.left - 1);
  EXPECT_EQ(frame.top, place.top - 1);
  auto probe = [&](const char* name) {
    QImage shown = win::test::picture(canvas()->drawWindow());
    shown.save(test_picture_path(name).c_str());
    std::vector<QRgb> colours;
    for (QPoint at : {QPoint(place.left - 1, place.top + 40), QPoint(place.left + 60, place.top - 1),
                      QPoint(place.right, place.top + 40), QPoint(place.left + 60, place.bottom),
                      QPoint(place.left - 2, place.top + 40), QPoint(place.left + 5, place.top + 75)})
      colours.push_back(shown.pixel(at) & 0xFFFFFF);
    return colours;
  };
  const QRgb colour = kColour & 0xFFFFFF;
  const QRgb page = kWhite & 0xFFFFFF;
  const QRgb framed = kBlack & 0xFFFFFF;
  EXPECT_EQ(probe("imagemap_frame_caret.png"), (std::vector<QRgb>{framed, framed, framed, framed, page, colour}));
  play({click("x")});
  EXPECT_FALSE(pane()->frameCaretPlace(frame));
  EXPECT_EQ(probe("imagemap_no_frame_caret.png"), (std::vector<QRgb>{page, page, page, page, page, colour}));
}

}  // namespace
}  // namespace map_test
