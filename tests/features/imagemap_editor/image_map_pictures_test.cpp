// What a person sees of the editor over a solid-colour picture: the
// outlines and handles inverted over the picture, the highlight tool's
// white picture with the areas inverted, and the picture's own colour
// back once the areas are gone.  The grabs go to the test pictures folder.
#include <gtest/gtest.h>

#include "h/command_numbers.h"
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

}  // namespace
}  // namespace map_test
