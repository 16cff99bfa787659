/*
 * Copies button images between bitmaps and device contexts and computes their checked and disabled
 * looks. The copies select the bitmap into a temporary memory DC through BitmapDc, convert sizes
 * to logical units and then blit. draw_tool_button picks the plain or the transparent copy by the
 * face colour, while make_disabled_bitmap duplicates a bitmap and lets make_disabled_image rewrite
 * the duplicate pixel by pixel. Selections have to be undone before a bitmap is deleted or handed
 * on, which is why several BitmapDc objects sit in inner blocks.
 */
#include "gui/toolkit/bitmap_drawing.h"

#include <vector>

#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"

using namespace win;

namespace {

// A memory DC holding a bitmap for its lifetime, in a map mode.
class BitmapDc {
 public:
  BitmapDc(HDC like, HBITMAP bitmap, int map_mode) : dc_(create_compatible_dc(like)) {
    old_ = select_object(dc_, bitmap);
    set_map_mode(dc_, map_mode);
  }
  ~BitmapDc() {
    // The old bitmap goes back first, so the caller's bitmap is free again for another DC or for
    // deletion. The bitmap itself is not deleted here.
    select_object(dc_, old_);
    delete_dc(dc_);
  }
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP old_;
};

// The destination size in logical units and the source point in the
// bitmap DC's logical units.
struct BlitGeometry {
  POINT size;
  POINT source;
};

BlitGeometry blit_geometry(HDC dst, HDC src, int source_x, int source_y, int width, int height) {
  BlitGeometry g{{width, height}, {source_x, source_y}};
  // The size is measured on the destination and the source point on the memory DC, as each is used
  // in that DC's units. In MM_TEXT with default origins both come out unchanged.
  dp_to_lp(dst, &g.size, 1);
  dp_to_lp(src, &g.source, 1);
  return g;
}

}  // namespace

void blit_bitmap(HDC dc, HBITMAP bitmap, int x, int y, int source_x, int source_y, int width, int height) {
  BitmapDc src(dc, bitmap, get_map_mode(dc));
  BlitGeometry g = blit_geometry(dc, src.dc(), source_x, source_y, width, height);
  bit_blt(dc, x, y, g.size.x, g.size.y, src.dc(), g.source.x, g.source.y, SRCCOPY);
}

// dst ^ src, masked to 0 where the image is opaque, ^ src again: the
// destination stays under the grey pixels and the image shows elsewhere.
void blit_bitmap_transparent(HDC dc, HBITMAP bitmap, int x, int y, int source_x, int source_y, int width,
                             int height) {
  int map_mode = get_map_mode(dc);
  BitmapDc src(dc, bitmap, map_mode);
  BlitGeometry g = blit_geometry(dc, src.dc(), source_x, source_y, width, height);

  HBITMAP mask_bitmap = create_bitmap(width, height, 1, 1);
  {
    // The mask is filled in MM_TEXT, where width and height are plain pixels.
    BitmapDc mask(dc, mask_bitmap, MM_TEXT);
    // A colour to monochrome blit turns pixels equal to the source DC's background colour into 1
    // and the rest into 0, so this makes the grey pixels the 1 bits.
    COLORREF old_src_bk = set_bk_color(src.dc(), button_face_gray());
    bit_blt(mask.dc(), 0, 0, width, height, src.dc(), g.source.x, g.source.y, SRCCOPY);
    set_bk_color(src.dc(), old_src_bk);
    // The mask now takes the destination's map mode, so that the logical size g.size spans the
    // same pixels on both; its top-left pixel is then converted to that mode as well.
    set_map_mode(mask.dc(), map_mode);
    POINT mask_origin{0, 0};
    dp_to_lp(mask.dc(), &mask_origin, 1);

    // In a monochrome to colour blit 0 bits take the text colour and 1 bits the background colour.
    // Black and white therefore make the AND clear image pixels and keep grey ones.
    COLORREF old_text = set_text_color(dc, rgb(0, 0, 0));
    COLORREF old_bk = set_bk_color(dc, rgb(255, 255, 255));
    // With destination 0F and source 35 the first step gives 3A. Under an image pixel the AND
    // leaves 00 and the last XOR gives 35, the source; under a grey pixel 3A survives and the XOR
    // gives back 0F.
    bit_blt(dc, x, y, g.size.x, g.size.y, src.dc(), g.source.x, g.source.y, SRCINVERT);
    bit_blt(dc, x, y, g.size.x, g.size.y, mask.dc(), mask_origin.x, mask_origin.y, SRCAND);
    bit_blt(dc, x, y, g.size.x, g.size.y, src.dc(), g.source.x, g.source.y, SRCINVERT);
    set_text_color(dc, old_text);
    set_bk_color(dc, old_bk);
  }
  // Only after the block, whose end deselects the mask from its DC.
  delete_object(mask_bitmap);
}

int recolor_bitmap_face(HDC dc, int width, int height) {
  COLORREF face = get_pixel(dc, 2, 2);
  if (face == CLR_INVALID) return -1;
  COLORREF highlight = get_sys_color(COLOR_BTNHIGHLIGHT);
  // Row 0 starts at x = 1 and row 1 at x = 0, which gives the checker pattern. The sampled pixel
  // (2, 2) has an even sum and is never recoloured.
  for (int y = 0; y < height; ++y)
    for (int x = (y + 1) % 2; x < width; x += 2)
      if (get_pixel(dc, x, y) == face) set_pixel(dc, x, y, highlight);
  return 0;
}

void draw_tool_button(HDC dc, const RECT& rect, HBITMAP bitmap, int width, int height, int source_x, int x, int y,
                      bool pressed, int outer_top_left, int outer_bottom_right, int inner_top_left,
                      int inner_bottom_right) {
  COLORREF face = ui_color(2);
  // The box is drawn first, since the image goes on top and the transparent copy lets this face
  // show through.
  draw_3d_box(dc, rect, face, outer_top_left, outer_bottom_right, inner_top_left, inner_bottom_right);
  int shift = pressed ? 1 : 0;
  if (face == button_face_gray())
    blit_bitmap(dc, bitmap, x + shift, y + shift, source_x, 0, width, height);
  else
    blit_bitmap_transparent(dc, bitmap, x + shift, y + shift, source_x, 0, width, height);
}

void make_disabled_image(HDC dc, int width, int height) {
  if (width <= 0 || height <= 0) return;
  enum : uint8_t { kNone = 0, kWhite = 1, kDark = 2, kLit = 3 };
  COLORREF background = get_pixel(dc, 0, 0);
  // The whole image is classified before a pixel is written; otherwise colours already replaced
  // would be read as part of the image.
  std::vector<uint8_t> marks(static_cast<size_t>(width) * static_cast<size_t>(height), kNone);
  auto mark = [&](int x, int y) -> uint8_t& { return marks[static_cast<size_t>(y) * width + x]; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = get_pixel(dc, x, y);
      if (c != background) mark(x, y) = c == rgb(255, 255, 255) ? kWhite : kDark;
    }
  // Stops one short of the right and bottom edges because it marks the pixel at x + 1, y + 1. With
  // dark pixels at (3, 3) and (4, 4), the second stays dark and (5, 5) becomes lit. Lit pixels
  // light no others, but a lit mark does replace a white one.
  for (int y = 0; y < height - 1; ++y)
    for (int x = 0; x < width - 1; ++x)
      if (mark(x, y) == kDark && mark(x + 1, y + 1) != kDark) mark(x + 1, y + 1) = kLit;
  COLORREF shadow = get_sys_color(COLOR_BTNSHADOW);
  COLORREF highlight = get_sys_color(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      switch (mark(x, y)) {
        case kWhite:
          set_pixel(dc, x, y, background);
          break;
        case kDark:
          set_pixel(dc, x, y, shadow);
          break;
        case kLit:
          set_pixel(dc, x, y, highlight);
          break;
        default:
          break;
      }
    }
}

HBITMAP make_disabled_bitmap(HBITMAP bitmap) {
  BITMAP info;
  // If the bitmap's size cannot be read the answer is an empty handle, and nothing has been
  // created yet.
  if (!get_object(bitmap, info)) return HBITMAP();
  HDC screen = get_dc(HWND());
  HBITMAP copy = create_compatible_bitmap(screen, info.bmWidth, info.bmHeight);
  {
    // Both DCs end with this block, so the copy is no longer selected when the caller receives it.
    BitmapDc from(screen, bitmap, MM_TEXT);
    BitmapDc to(screen, copy, MM_TEXT);
    bit_blt(to.dc(), 0, 0, info.bmWidth, info.bmHeight, from.dc(), 0, 0, SRCCOPY);
    make_disabled_image(to.dc(), info.bmWidth, info.bmHeight);
  }
  release_dc(HWND(), screen);
  return copy;
}
