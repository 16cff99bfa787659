/*
 * Checks the GDI-style bitmap calls pixel by pixel on small pictures whose results can be worked
 * out by hand. Most tests fill a source and a destination, run one or more blits and read the
 * destination back in the same row order. Further tests cover conversion between colour and 1-bit
 * masks, the sizes reported for bitmaps, and device-independent rows in both orders. Bitmaps and
 * DCs are freed by hand, and a bitmap has to leave its DC before it can be deleted.
 */
#include "platform/qt/bitmaps.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "tests/platform/qt/gdi_picture.h"

using namespace win;
using gdi_test::Picture;

namespace {

// Fills row by row, so index 3 in a picture 2 wide lands at (1, 1). The alpha byte is forced to
// opaque because the callers give only 0xRRGGBB. The list must not be longer than the picture has
// pixels.
void set_pixels(Picture& pic, std::initializer_list<QRgb> pixels) {
  int i = 0;
  for (QRgb p : pixels) {
    pic.image().setPixel(i % pic.image().width(), i / pic.image().width(), 0xFF000000u | p);
    ++i;
  }
}

// Reads in the order set_pixels writes, so a result can be compared with a plain list.
std::vector<QRgb> pixels_of(Picture& pic) {
  std::vector<QRgb> out;
  for (int y = 0; y < pic.image().height(); ++y)
    for (int x = 0; x < pic.image().width(); ++x) out.push_back(pic.at(x, y));
  return out;
}

// A memory DC with a bitmap selected, cleaned up at the end of a test.
struct MemoryDc {
  // Members are initialized in the order of declaration, so the DC exists before the constructor
  // body selects the bitmap into it.
  HDC dc = create_compatible_dc(HDC());
  HBITMAP bitmap;
  HBITMAP old;
  MemoryDc(int w, int h, int bpp) : bitmap(create_bitmap(w, h, 1, static_cast<UINT>(bpp))) { old = select_object(dc, bitmap); }
  // The DC's first bitmap goes back before the deletion, because a bitmap that is still selected
  // is not deleted.
  ~MemoryDc() {
    select_object(dc, old);
    delete_object(bitmap);
    delete_dc(dc);
  }
};

}  // namespace

TEST(Bitmaps, BitBltCombinesSourceAndDestinationBitwise) {
  struct Case {
    DWORD rop;
    const char* name;
    // Row by row, like the inputs below. For the third pixel the source is 0000FF and the
    // destination FF00FF: SRCINVERT gives their XOR, FF0000; SRCERASE, source AND NOT destination,
    // gives 000000; MERGEPAINT, NOT source OR destination, gives FFFFFF.
    std::vector<QRgb> result;
  } cases[] = {
      {SRCCOPY, "SRCCOPY", {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00}},
      {SRCAND, "SRCAND", {0x000000, 0x000000, 0x0000FF, 0x00FF00}},
      {SRCPAINT, "SRCPAINT", {0xFFFFFF, 0xFFFFFF, 0xFF00FF, 0x00FFFF}},
      {SRCINVERT, "SRCINVERT", {0xFFFFFF, 0xFFFFFF, 0xFF0000, 0x0000FF}},
      {SRCERASE, "SRCERASE", {0x000000, 0xFFFFFF, 0x000000, 0x000000}},
      {NOTSRCCOPY, "NOTSRCCOPY", {0xFFFFFF, 0x000000, 0xFFFF00, 0xFF00FF}},
      {MERGEPAINT, "MERGEPAINT", {0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF}},
      {DSTINVERT, "DSTINVERT", {0x000000, 0xFFFFFF, 0x00FF00, 0xFF0000}},
  };
  for (const Case& c : cases) {
    // New pictures for each case, as the blit overwrites the destination that the next operation
    // needs.
    Picture src(2, 2), dst(2, 2);
    set_pixels(src, {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00});
    set_pixels(dst, {0xFFFFFF, 0x000000, 0xFF00FF, 0x00FFFF});
    EXPECT_TRUE(bit_blt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, c.rop));
    EXPECT_EQ(pixels_of(dst), c.result) << c.name;
  }
}

TEST(Bitmaps, MonochromeMaskFromTheBackgroundColourAndBack) {
  Picture colour(4, 1);
  // The third pixel differs from the background by one step of blue, so only an exact match may
  // set a bit.
  set_pixels(colour, {0xC0C0C0, 0x000000, 0xC0C0C1, 0xC0C0C0});
  MemoryDc mask(4, 1, 1);
  // Going to monochrome, the source DC's background colour decides; going back to colour, the
  // destination DC's two colours do.
  set_bk_color(colour.dc(), rgb(0xC0, 0xC0, 0xC0));
  bit_blt(mask.dc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  // Bits are set (white) exactly where the source has the background colour.
  EXPECT_EQ(get_pixel(mask.dc, 0, 0), rgb(255, 255, 255));
  EXPECT_EQ(get_pixel(mask.dc, 1, 0), rgb(0, 0, 0));
  EXPECT_EQ(get_pixel(mask.dc, 2, 0), rgb(0, 0, 0));
  EXPECT_EQ(get_pixel(mask.dc, 3, 0), rgb(255, 255, 255));
  // Into colour: 0 bits in the text colour, 1 bits in the background colour.
  Picture out(4, 1);
  set_text_color(out.dc(), rgb(255, 0, 0));
  set_bk_color(out.dc(), rgb(0, 0, 255));
  bit_blt(out.dc(), 0, 0, 4, 1, mask.dc, 0, 0, SRCCOPY);
  // The mask bits are 1 0 0 1, which gives blue, red, red, blue. These literals are 0xRRGGBB,
  // whereas rgb() builds a COLORREF with red in the low byte.
  EXPECT_EQ(pixels_of(out), (std::vector<QRgb>{0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF}));
}

TEST(Bitmaps, TransparentCopyThroughAMaskKeepsTheDestinationUnderGrey) {
  // The usual three blits: the image XORed in, the mask ANDed, the image
  // XORed again leaves the destination where the image is grey.
  Picture image(3, 1), dst(3, 1);
  set_pixels(image, {0xC0C0C0, 0x123456, 0xC0C0C0});
  set_pixels(dst, {0x00FF00, 0x00FF00, 0xFF0000});
  MemoryDc mask(3, 1, 1);
  set_bk_color(image.dc(), rgb(0xC0, 0xC0, 0xC0));
  bit_blt(mask.dc, 0, 0, 3, 1, image.dc(), 0, 0, SRCCOPY);
  // Black text on a white background turns mask bit 0 into 000000 and bit 1 into FFFFFF, so the
  // AND clears the image's pixels and keeps those under grey.
  set_text_color(dst.dc(), 0);
  set_bk_color(dst.dc(), rgb(255, 255, 255));
  bit_blt(dst.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCINVERT);
  bit_blt(dst.dc(), 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
  // The first pixel goes 00FF00, C03FC0, C03FC0 and back to 00FF00. The second is cleared by the
  // AND, so this XOR puts in 123456 unchanged.
  bit_blt(dst.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCINVERT);
  EXPECT_EQ(pixels_of(dst), (std::vector<QRgb>{0x00FF00, 0x123456, 0xFF0000}));
}

TEST(Bitmaps, OverlappingCopyWithinOneDc) {
  Picture pic(5, 1);
  set_pixels(pic, {0x000001, 0x000002, 0x000003, 0x000004, 0x000005});
  // Copied in place from left to right, this would spread the first pixel over the whole row.
  bit_blt(pic.dc(), 1, 0, 4, 1, pic.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(pixels_of(pic), (std::vector<QRgb>{1, 1, 2, 3, 4}));
  // The opposite shift, where copying from right to left would spread the last pixel instead; no
  // single fixed direction passes both.
  bit_blt(pic.dc(), 0, 0, 4, 1, pic.dc(), 1, 0, SRCCOPY);
  EXPECT_EQ(pixels_of(pic), (std::vector<QRgb>{1, 2, 3, 4, 4}));
}

TEST(Bitmaps, StretchDoublesAndMirrors) {
  Picture src(2, 1), dst(4, 1);
  set_pixels(src, {0x000001, 0x000002});
  stretch_blt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(pixels_of(dst), (std::vector<QRgb>{1, 1, 2, 2}));
  // A negative width starts at x = 3 and runs left to x = 0, which mirrors the image.
  stretch_blt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(pixels_of(dst), (std::vector<QRgb>{2, 2, 1, 1}));
}

TEST(Bitmaps, CompatibleBitmapsAndTheirRecords) {
  Picture screen(1, 1);
  HDC memory = create_compatible_dc(screen.dc());
  HBITMAP mono = create_compatible_bitmap(memory, 10, 3);  // the DC holds its 1-bit default
  HBITMAP colour = create_compatible_bitmap(screen.dc(), 10, 3);
  BITMAP info;
  ASSERT_EQ(get_object(mono, info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 10);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // Rows are padded to 16 bits: 10 pixels of 1 bit need 10 bits and so take 2 bytes.
  EXPECT_EQ(info.bmWidthBytes, 2);
  EXPECT_EQ(info.bmPlanes, 1);
  ASSERT_TRUE(get_object(colour, info));
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmWidthBytes, 40);

  // A selected bitmap is not deleted, nor selected into a second DC.
  HBITMAP old = select_object(memory, colour);
  EXPECT_TRUE(old);
  HDC other = create_compatible_dc(HDC());
  EXPECT_FALSE(select_object(other, colour));
  EXPECT_FALSE(delete_object(colour));
  select_object(memory, old);
  EXPECT_TRUE(delete_object(colour));
  // The handle is dead after the deletion, and asking about it fails cleanly, as does the second
  // delete_dc below.
  EXPECT_FALSE(get_object(colour, info));
  EXPECT_TRUE(delete_object(mono));
  EXPECT_TRUE(delete_dc(memory));
  EXPECT_TRUE(delete_dc(other));
  EXPECT_FALSE(delete_dc(memory));
  // This would take 4 TiB of pixels, so the creation is refused.
  EXPECT_FALSE(create_bitmap(1 << 20, 1 << 20, 1, 32));
  EXPECT_FALSE(create_bitmap(2, 2, 1, 8));
}

TEST(Bitmaps, DibRowsOf24And32BitsInBothOrders) {
  for (int bpp : {24, 32}) {
    for (int order : {1, -1}) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, order " << order);
      BITMAPINFO info;
      info.bmiHeader.biWidth = 3;
      // A positive height means that the rows run bottom-up in memory, a negative one top-down.
      info.bmiHeader.biHeight = 2 * order;
      info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
      // DIB rows are padded to 4 bytes: three pixels of 24 bits fill 9 bytes of a 12-byte row,
      // while at 32 bits they fill all 12.
      int row = dib_row_bytes(3, bpp);
      std::vector<unsigned char> bits(static_cast<size_t>(row * 2), 0);
      // Scan 0 (the first row in memory): blue, green, red pixels.
      const unsigned char bgr[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
      for (int x = 0; x < 3; ++x)
        for (int k = 0; k < 3; ++k) bits[static_cast<size_t>(x * bpp / 8 + k)] = bgr[x][k];
      Picture screen(3, 2);
      HBITMAP bm = create_di_bitmap(screen.dc(), info.bmiHeader, CBM_INIT, bits.data(), bits.size(), &info, DIB_RGB_COLORS);
      ASSERT_TRUE(bm);
      HDC memory = create_compatible_dc(screen.dc());
      HBITMAP old = select_object(memory, bm);
      int scan0_row = order > 0 ? 1 : 0;  // bottom-up: scan 0 is the bottom row
      EXPECT_EQ(get_pixel(memory, 0, scan0_row), rgb(0, 0, 255));
      EXPECT_EQ(get_pixel(memory, 2, scan0_row), rgb(255, 0, 0));
      EXPECT_EQ(get_pixel(memory, 0, 1 - scan0_row), rgb(0, 0, 0));
      // In GDI a bitmap must not be selected into a DC while get_di_bits reads it.
      select_object(memory, old);

      // The filler is not zero, so the comparison also shows that padding and unused bytes are
      // written as 0.
      std::vector<unsigned char> back(bits.size(), 0xEE);
      EXPECT_EQ(get_di_bits(memory, bm, 0, 2, back.data(), back.size(), info, DIB_RGB_COLORS), 2);
      EXPECT_EQ(back, bits);
      // A buffer one byte short is refused as a whole, with no partial rows; the two calls that
      // take bits below follow the same rule.
      EXPECT_EQ(get_di_bits(memory, bm, 0, 2, back.data(), back.size() - 1, info, DIB_RGB_COLORS), 0);

      EXPECT_EQ(set_di_bits_to_device(screen.dc(), 0, 0, 3, 2, 0, 0, 0, 2, bits.data(), bits.size(), info,
                                      DIB_RGB_COLORS),
                2);
      EXPECT_EQ(screen.at(1, scan0_row), 0x00FF00u);
      EXPECT_EQ(set_di_bits_to_device(screen.dc(), 0, 0, 3, 2, 0, 0, 0, 2, bits.data(), bits.size() - 1, info,
                                      DIB_RGB_COLORS),
                0);
      EXPECT_FALSE(create_di_bitmap(screen.dc(), info.bmiHeader, CBM_INIT, bits.data(), bits.size() - 1, &info,
                                    DIB_RGB_COLORS));
      delete_object(bm);
      delete_dc(memory);
    }
  }
}
