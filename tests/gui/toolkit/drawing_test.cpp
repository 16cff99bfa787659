// The toolkit's drawing routines on small memory bitmaps: colour roles, 3-D
// boxes and their frame edges, owner buttons, the bitmap copies, the
// checked dither, tool buttons and the disabled image.
#include "gui/toolkit/ui_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include <QImage>

#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/label_item.h"
#include "platform/qt/system_values.h"
#include "tests/gui/gui_fixture.h"

using guitest::lines;
using guitest::MemoryPicture;
using win::rgb;

namespace {

// Pure colours that none of the five grey roles uses, so a pixel a routine left alone can't be
// mistaken for one it drew. Red is also what ui_color gives for the two role numbers past 4 tested
// below.
constexpr win::COLORREF kBlue = rgb(0, 0, 255);
constexpr win::COLORREF kRed = rgb(255, 0, 0);
constexpr win::COLORREF kGreen = rgb(0, 255, 0);
constexpr win::COLORREF kTeal = rgb(0, 128, 128);

// W highlight, l halfway highlight-face, f face, s shadow, k dark shadow.
const std::map<char, win::COLORREF> legend = {
    {'W', rgb(255, 255, 255)}, {'l', rgb(223, 223, 223)}, {'f', rgb(192, 192, 192)}, {'s', rgb(128, 128, 128)},
    {'k', rgb(0, 0, 0)},       {'b', kBlue},              {'r', kRed},               {'g', kGreen},
    {'t', kTeal},
};

class DrawingTest : public guitest::GuiTest {};

}  // namespace

TEST_F(DrawingTest, ColourRoles) {
  // Each channel is averaged by itself and rounded down: (0 + 255) / 2 gives 127, and below 10 and
  // 11 give 10, 21 and 20 give 20. An odd sum in one channel must not leak into its neighbour.
  EXPECT_EQ(average_rgb(rgb(0, 0, 0), rgb(255, 255, 255)), rgb(127, 127, 127));
  EXPECT_EQ(average_rgb(rgb(10, 21, 255), rgb(11, 20, 0)), rgb(10, 20, 127));
  struct Case {
    int role;
    win::COLORREF colour;
  } cases[] = {
      {0, rgb(255, 255, 255)}, {1, rgb(223, 223, 223)}, {2, rgb(192, 192, 192)}, {3, rgb(128, 128, 128)},
      {4, rgb(0, 0, 0)},       {5, kRed},                {9, kRed},
  };
  // Roles 0 to 4 run from highlight to dark shadow. Roles 5 and 9 lie past the last one and come
  // back red instead of failing.
  for (const Case& c : cases) EXPECT_EQ(ui_color(c.role), c.colour) << c.role;
  EXPECT_EQ(button_face_gray(), rgb(192, 192, 192));
}

TEST_F(DrawingTest, ThreeDBoxesAndTheirFrameEdges) {
  struct Case {
    const char* name;
    // Order: outer top-left, outer bottom-right, inner top-left, inner bottom-right. A 5 in the
    // first slot of a pair leaves out that whole pair, and the face fill shows there, even though
    // the pair's second role is still a valid one.
    int roles[4];
    const char* picture;
  } cases[] = {
      {"raised", {0, 4, 1, 3}, "WWWWWkb\nWlllskb\nWlffskb\nWsssskb\nkkkkkkb\nbbbbbbb"},
      {"pressed", {1, 4, 0, 3}, "lllllkb\nlWWWskb\nlWffskb\nlsssskb\nkkkkkkb\nbbbbbbb"},
      {"no outer edge", {5, 4, 1, 3}, "ffffffb\nflllsfb\nflffsfb\nfssssfb\nffffffb\nbbbbbbb"},
      {"no inner edge", {0, 4, 5, 3}, "WWWWWkb\nWffffkb\nWffffkb\nWffffkb\nkkkkkkb\nbbbbbbb"},
  };
  for (const Case& c : cases) {
    MemoryPicture pic(7, 6, kBlue);
    // The rectangle excludes its right and bottom, so a box of {0, 0, 6, 5} ends at (5, 4) and the
    // seventh column and sixth row stay blue. The top-right and bottom-left corners take the
    // bottom-right colour.
    draw_3d_box(pic.dc(), win::RECT{0, 0, 6, 5}, ui_color(2), c.roles[0], c.roles[1], c.roles[2], c.roles[3]);
    EXPECT_EQ(pic.rows(legend), c.picture) << c.name;
  }
  MemoryPicture raised(7, 6, kBlue);
  // The button box must match the four-role box pixel for pixel: not pressed equals the first
  // case, pressed equals the second.
  draw_button_box(raised.dc(), win::RECT{0, 0, 6, 5}, false);
  EXPECT_EQ(raised.rows(legend), cases[0].picture);
  MemoryPicture pressed(7, 6, kBlue);
  draw_button_box(pressed.dc(), win::RECT{0, 0, 6, 5}, true);
  EXPECT_EQ(pressed.rows(legend), cases[1].picture);
}

TEST_F(DrawingTest, FrameRoutinesEndPixels) {
  MemoryPicture pic(6, 6, kBlue);
  // The last two numbers are the inset and the role. Inset 1 puts the near edges at 0 + 1 = 1 and
  // the far edges at 5 - 1 = 4. After both calls the corners (4, 1) and (1, 4) belong to the
  // bottom-right frame.
  draw_frame_top_left(pic.dc(), 0, 0, 5, 5, 1, 4);
  draw_frame_bottom_right(pic.dc(), 0, 0, 5, 5, 1, 0);
  EXPECT_EQ(pic.rows(legend), lines({"bbbbbb",  //
                                     "bkkkWb",  //
                                     "bkbbWb",  //
                                     "bkbbWb",  //
                                     "bWWWWb",  //
                                     "bbbbbb"}));
  // The end point is left out, as with a GDI line: from x 0 to 3 only pixels 0, 1 and 2 turn to
  // shadow.
  draw_role_line(pic.dc(), 0, 0, 3, 0, 3);
  EXPECT_EQ(pic.rows(legend).substr(0, 6), "sssbbb");
}

TEST_F(DrawingTest, OwnerButtonWithFocusHasABlackFrameAndTheFocusRectangle) {
  MemoryPicture pic(16, 16, kBlue);
  win::DRAWITEMSTRUCT item;
  item.hDC = pic.dc();
  item.rcItem = win::RECT{0, 0, 16, 16};
  // Both states at once: focus adds a one-pixel black frame, which pushes the box in to (1, 1) to
  // (14, 14), and selection swaps that box to its pressed edges.
  item.itemState = win::ODS_FOCUS | win::ODS_SELECTED;
  draw_owner_button(item, ui_color(2));
  EXPECT_EQ(pic.at(0, 0), rgb(0, 0, 0));    // the focus frame
  EXPECT_EQ(pic.at(15, 15), rgb(0, 0, 0));  // on every side
  EXPECT_EQ(pic.at(1, 1), rgb(0, 0, 0));    // selected: dark shadow top-left
  EXPECT_EQ(pic.at(14, 14), rgb(255, 255, 255));
  EXPECT_EQ(pic.at(2, 2), rgb(128, 128, 128));
  // The dotted focus rectangle runs 4 pixels inside the box, (5, 5) to
  // (10, 10); nothing is drawn between.
  int dots = 0;
  // It is enough that some pixel of the top side differs from the face, since which pixels of a
  // dotted line are set depends on where its pattern starts.
  for (int x = 5; x <= 10; ++x) dots += pic.at(x, 5) != ui_color(2);
  EXPECT_GT(dots, 0);
  // Columns 3 to 12 are the face between the two edge pixels on either side. Row 4 is the one just
  // above the focus rectangle, so a rectangle placed one pixel too high fails here.
  for (int x = 3; x <= 12; ++x) EXPECT_EQ(pic.at(x, 4), ui_color(2)) << x;

  MemoryPicture plain(12, 12, kBlue);
  item.hDC = plain.dc();
  item.rcItem = win::RECT{0, 0, 12, 12};
  item.itemState = 0;
  // Without focus there is no black frame, so the box reaches the corners of the rectangle. The
  // teal centre shows that the face colour comes from the argument and not from the system's
  // button face.
  draw_owner_button(item, kTeal);
  EXPECT_EQ(plain.at(0, 0), rgb(255, 255, 255));
  EXPECT_EQ(plain.at(11, 11), rgb(0, 0, 0));
  EXPECT_EQ(plain.at(5, 5), kTeal);
}

TEST_F(DrawingTest, TransparentBlitKeepsTheDestinationUnderGreyAndTheSource) {
  MemoryPicture image(3, 2);
  image.paint("frf\nbfk", legend);
  // A GDI bitmap can be selected into one device context at a time, so the picture gives it up
  // before the blit and takes it back with reselect() before its own rows are read.
  win::HBITMAP bitmap = image.release();
  MemoryPicture dest(5, 4, kGreen);
  // Arguments after the bitmap: destination 1, 1, source 0, 0, size 3 x 2. The red source pixel
  // (1, 0) lands on (2, 1), and the three grey ones leave green showing.
  blit_bitmap_transparent(dest.dc(), bitmap, 1, 1, 0, 0, 3, 2);
  EXPECT_EQ(dest.rows(legend), lines({"ggggg",  //
                                      "ggrgg",  //
                                      "gbgkg",  //
                                      "ggggg"}));
  MemoryPicture plain(5, 4, kGreen);
  // The source offset is 1, 0 here, so the blue in column 0 is never copied. The plain copy takes
  // grey along with the rest, unlike the transparent one.
  blit_bitmap(plain.dc(), bitmap, 1, 1, 1, 0, 2, 2);
  EXPECT_EQ(plain.rows(legend), lines({"ggggg",  //
                                       "grfgg",  //
                                       "gfkgg",  //
                                       "ggggg"}));
  image.reselect();
  // The source has to read the same after both copies, so any masking for the transparent one must
  // not be left behind in the bitmap.
  EXPECT_EQ(image.rows(legend), "frf\nbfk");
}

TEST_F(DrawingTest, RecolorFaceTouchesOddPixelsOfTheFaceColourOnly) {
  MemoryPicture pic(5, 4, rgb(192, 192, 192));
  // A pixel is odd when x + y is odd. (0, 0) is even and would stay in any case; (3, 0) is odd but
  // black, so it shows that the colour is tested as well as the position.
  pic.set(0, 0, 0);
  pic.set(3, 0, 0);
  EXPECT_EQ(recolor_bitmap_face(pic.dc(), 5, 4), 0);
  EXPECT_EQ(pic.rows(legend), lines({"kWfkf",  //
                                     "WfWfW",  //
                                     "fWfWf",  //
                                     "WfWfW"}));
  MemoryPicture tiny(2, 2);
  // A 2 x 2 bitmap is answered with -1, where the recolouring above answered 0.
  EXPECT_EQ(checker_bitmap_highlight(tiny.dc(), 2, 2), -1);
}

TEST_F(DrawingTest, ToolButtonShiftsWhenPressedAndBlendsIntoAnotherFace) {
  // Two images side by side; the second (from source x 2) is blue with a
  // grey corner.
  MemoryPicture strip(4, 2);
  strip.paint("rrbb\nrrbf", legend);
  // The left half is red so that a wrong source offset would show up at once in the button.
  win::HBITMAP bitmap = strip.release();
  const win::RECT rect{0, 0, 7, 7};

  MemoryPicture up(7, 7);
  // After the bitmap come the image's width and height, the source x, the target x and y, the
  // pressed flag and the four box roles in the order used by draw_3d_box.
  draw_tool_button(up.dc(), rect, bitmap, 2, 2, 2, 2, 2, false, 0, 4, 1, 3);
  MemoryPicture down(7, 7);
  // Same target as before, but pressed moves the image from (2, 2) to (3, 3). The caller passes
  // the pressed roles itself; the flag does not swap them.
  draw_tool_button(down.dc(), rect, bitmap, 2, 2, 2, 2, 2, true, 1, 4, 0, 3);
  EXPECT_EQ(up.rows(legend), lines({"WWWWWWk",  //
                                    "Wllllsk",  //
                                    "Wlbbfsk",  //
                                    "Wlbffsk",  //
                                    "Wlfffsk",  //
                                    "Wsssssk",  //
                                    "kkkkkkk"}));
  EXPECT_EQ(down.at(1, 2), rgb(255, 255, 255));  // the pressed inner edge
  EXPECT_EQ(down.at(2, 2), ui_color(2));
  EXPECT_EQ(down.at(3, 3), kBlue);
  EXPECT_EQ(down.at(4, 3), kBlue);
  EXPECT_EQ(down.at(3, 4), kBlue);
  EXPECT_EQ(down.at(4, 4), ui_color(2));  // the image's grey

  // Another face colour: the image's grey pixel is left out.
  win::test::ScopedSysColor face(win::COLOR_BTNFACE, kTeal);
  // On a grey face a copied grey pixel and a skipped one look alike. With a teal face, (3, 3) can
  // tell them apart.
  MemoryPicture blended(7, 7);
  draw_tool_button(blended.dc(), rect, bitmap, 2, 2, 2, 2, 2, false, 0, 4, 1, 3);
  EXPECT_EQ(blended.at(2, 2), kBlue);
  EXPECT_EQ(blended.at(3, 3), kTeal);
  strip.reselect();
  EXPECT_EQ(strip.rows(legend), "rrbb\nrrbf");
}

TEST_F(DrawingTest, DisabledImageEmbossesDarkPixelsAndDropsWhiteOnes) {
  // Each black pixel turns to shadow and throws a highlight one pixel right and down: (3, 1) gives
  // shadow there and white at (4, 2). The white pixel at (1, 1) falls back to the face.
  const char* source = "fffff\nfWfkf\nffkff\nfkfff\nfffff";
  const std::string disabled = lines({"fffff",  //
                                      "fffsf",  //
                                      "ffsfW",  //
                                      "fsfWf",  //
                                      "ffWff"});
  MemoryPicture pic(5, 5);
  pic.paint(source, legend);
  make_disabled_image(pic.dc(), 5, 5);
  EXPECT_EQ(pic.rows(legend), disabled);

  MemoryPicture original(5, 5);
  original.paint(source, legend);
  // The result is a new bitmap that the caller must delete. The source keeps its pixels, unlike
  // with make_disabled_image, which changes the picture in place.
  win::HBITMAP copy = make_disabled_bitmap(original.release());
  ASSERT_TRUE(copy);
  original.reselect();
  EXPECT_EQ(original.rows(legend), source);
  win::HDC dc = win::create_compatible_dc(win::HDC());
  win::HBITMAP old = win::select_object(dc, copy);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(win::get_pixel(dc, x, y), pic.at(x, y)) << x << "," << y;
  // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
  // into a device context.
  win::select_object(dc, old);
  win::delete_dc(dc);
  win::delete_object(copy);
}

// A row of tool buttons and boxes drawn on a window, as a person sees it;
// QV_GUI_SNAPSHOT_DIR names a folder to keep the picture in.
TEST_F(DrawingTest, ToolButtonsOnAWindow) {
  win::HWND frame = guitest::make_frame(0, 0, 200, 120);
  MemoryPicture strip(16, 15, rgb(192, 192, 192));
  // Draws an X: a blue diagonal two pixels wide and a red one crossing it. Red is set last, so it
  // wins where they meet at (7, 7).
  for (int i = 3; i < 12; ++i) {
    strip.set(i, i, kBlue);
    strip.set(i + 1, i, kBlue);
    strip.set(14 - i, i, kRed);
  }
  win::HBITMAP image = strip.release();
  win::HBITMAP disabled = make_disabled_bitmap(image);
  win::HDC dc = win::get_dc(frame);
  draw_tool_button(dc, win::RECT{10, 10, 31, 31}, image, 16, 15, 0, 13, 14, false, 0, 4, 1, 3);
  // Pressed, with the outer and inner roles swapped. The image is asked for at (43, 14) and
  // appears at (44, 15).
  draw_tool_button(dc, win::RECT{40, 10, 61, 31}, image, 16, 15, 0, 43, 14, true, 4, 0, 3, 1);
  draw_tool_button(dc, win::RECT{70, 10, 91, 31}, disabled, 16, 15, 0, 73, 14, false, 0, 4, 1, 3);
  draw_button_box(dc, win::RECT{100, 10, 160, 33}, false);
  win::release_dc(frame, dc);
  QImage picture = win::test::picture(frame);
  if (const char* dir = std::getenv("QV_GUI_SNAPSHOT_DIR")) {
    picture.save(QString(dir) + "/tool_buttons.png");
    picture.scaled(picture.size() * 4).save(QString(dir) + "/tool_buttons_x4.png");
  }
  // The mask drops the alpha byte. A QRgb holds red in its high byte, the reverse of a COLORREF,
  // so 0x0000FF is blue here.
  EXPECT_EQ(picture.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);       // raised: highlight top-left
  EXPECT_EQ(picture.pixel(30, 30) & 0xFFFFFF, 0x000000u);       // dark shadow bottom-right
  EXPECT_EQ(picture.pixel(13 + 5, 14 + 5) & 0xFFFFFF, 0x0000FFu);  // the image's blue diagonal
  EXPECT_EQ(picture.pixel(44 + 5, 15 + 5) & 0xFFFFFF, 0x0000FFu);  // pressed: one pixel further
  // Image pixel (5, 5) is blue, and so is (4, 4), whose highlight would fall on it. Shadow wins
  // over a highlight from a neighbour.
  EXPECT_EQ(picture.pixel(73 + 5, 14 + 5) & 0xFFFFFF, 0x808080u);  // disabled: shadow
  // Image pixel (9, 5) is red, so its highlight falls on (10, 6), which is face in the source.
  EXPECT_EQ(picture.pixel(73 + 10, 14 + 6) & 0xFFFFFF, 0xFFFFFFu);  // highlight below-right of red
  // The disabled copy belongs to the test and is deleted here; the original bitmap goes back to
  // the strip.
  win::delete_object(disabled);
  strip.reselect();
}

// Item faces drawn through draw-item records: a dialog button's image
// moves one pixel when pressed; an owner-drawn label draws its text in its
// colour on the button face.
TEST_F(DrawingTest, ButtonFacesAndOwnerDrawnLabels) {
  DialogBase dialog("D", win::HWND(), nullptr, nullptr, 1, false);
  MemoryPicture image(4, 3, kBlue);
  win::HBITMAP face = image.release();
  auto* button = new ButtonItem("", nullptr, nullptr, 10, &dialog, false, 0);
  button->setFace(face);  // 9 x 9
  win::DRAWITEMSTRUCT record;
  record.rcItem = win::RECT{0, 0, 9, 9};
  MemoryPicture up(9, 9);
  record.hDC = up.dc();
  button->drawItem(record);
  // The 4 x 3 image covers (3, 4) to (6, 6) when up, so these are its first and last pixels.
  EXPECT_EQ(up.at(3, 4), kBlue);
  EXPECT_EQ(up.at(6, 6), kBlue);
  EXPECT_NE(up.at(7, 7), kBlue);
  MemoryPicture down(9, 9);
  record.hDC = down.dc();
  record.itemState = win::ODS_SELECTED;
  button->drawItem(record);
  // Pressed, the image covers (4, 5) to (7, 7): its old first pixel is free and the one past its
  // old end is blue.
  EXPECT_NE(down.at(3, 4), kBlue);
  EXPECT_EQ(down.at(4, 5), kBlue);
  EXPECT_EQ(down.at(7, 7), kBlue);

  // The text, then its look. As a COLORREF, 255 is pure red, because red sits in the low byte; 12
  // is the size, the field replaced by a huge number further down.
  auto* label = new LabelItem("Hi;255 700 0 12 Arial;", nullptr, nullptr, 11, &dialog);
  MemoryPicture text(40, 20, kGreen);
  record.hDC = text.dc();
  record.rcItem = win::RECT{0, 0, 40, 20};
  record.itemState = 0;
  label->drawItem(record);
  int red = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) red += text.at(x, y) == kRed;
  // A loose bound, since the number of fully red pixels depends on the font found. The corner
  // checked next shows that the face was painted over the green.
  EXPECT_GT(red, 10);
  EXPECT_EQ(text.at(39, 19), rgb(192, 192, 192));
  // A size no font can have is kept in range.
  label->setValueText("Hi;255 700 0 2147483647 Arial;", -1);
  // Nothing is checked after this draw; the test passes if it returns.
  label->drawItem(record);
  image.reselect();
}

TEST_F(DrawingTest, ToolbarButtonLooks) {
  DialogBase toolbar("Tools", win::HWND(), nullptr, nullptr, 1, false, false, nullptr, -1, kToolbarTypeA);
  MemoryPicture image(4, 3, kBlue);
  win::HBITMAP face = image.release();
  auto* button = new ButtonItem("", nullptr, nullptr, 10, &toolbar, false, 0);
  button->setFace(face);
  win::DRAWITEMSTRUCT record;
  record.rcItem = win::RECT{0, 0, 9, 9};
  struct Case {
    const char* name;
    bool highlighted;
    // State 1 is up and 0 is down. The corner tells which box was drawn: face for none, highlight
    // for raised, shadow for sunk. A centred image starts at (9 - 4) / 2 = 2 and (9 - 3) / 2 = 3,
    // and sinks by one.
    int32_t state;
    win::COLORREF corner;
    win::POINT image;
  } cases[] = {
      {"flat", false, 1, rgb(192, 192, 192), {2, 3}},
      {"raised", true, 1, rgb(255, 255, 255), {2, 3}},
      {"sunk", true, 0, rgb(128, 128, 128), {3, 4}},
  };
  for (const Case& c : cases) {
    MemoryPicture pic(9, 9);
    record.hDC = pic.dc();
    // One button serves all the cases, so both settings are made each time; otherwise a case would
    // inherit the one before it.
    button->setHighlighted(c.highlighted);
    button->setState(c.state);
    button->drawItem(record);
    EXPECT_EQ(pic.at(0, 0), c.corner) << c.name;
    EXPECT_EQ(pic.at(c.image.x, c.image.y), kBlue) << c.name;
  }
  // Checked (state 0, not highlighted): the face dithered with the
  // highlight on odd pixels.
  MemoryPicture checked(9, 9);
  record.hDC = checked.dc();
  // State 0 is left over from the last case above, so reordering the cases would change what is
  // drawn here. In row 1, above the image, 4 + 1 is odd and gives highlight, while 5 + 1 is even
  // and stays face.
  button->setHighlighted(false);
  button->drawItem(record);
  EXPECT_EQ(checked.at(4, 1), rgb(255, 255, 255));
  EXPECT_EQ(checked.at(5, 1), rgb(192, 192, 192));
  image.reselect();
}
