// ViewWindow: the drawing primitives the layout and the replaced-element
// boxes use, all on the drawing DC in window coordinates.
#include <algorithm>
#include <cstring>

#include "gui/toolkit/toolkit_font.h"
#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "styles/image_entry.h"
#include "views/window/view_window.h"

namespace {

// Selects a pen and a brush for one drawing call and restores the old
// ones; the objects stay the caller's (the view's cached ones or stock).
class SelectedObjects {
 public:
  // Selecting an object returns the one it replaces, which is kept for the destructor.
  SelectedObjects(win::HDC dc, win::HPEN pen, win::HBRUSH brush)
      : dc_(dc), oldPen_(win::select_object(dc, pen)), oldBrush_(win::select_object(dc, brush)) {}
  // The old objects go back before the view can delete its cached ones, as an object must not be
  // deleted while a DC has it selected.
  ~SelectedObjects() {
    win::select_object(dc_, oldPen_);
    win::select_object(dc_, oldBrush_);
  }
  // A copy would restore the old objects a second time, possibly over a later selection.
  SelectedObjects(const SelectedObjects&) = delete;
  SelectedObjects& operator=(const SelectedObjects&) = delete;

 private:
  win::HDC dc_;
  win::HPEN oldPen_;
  win::HBRUSH oldBrush_;
};

win::HBRUSH hollow_brush() { return win::HBRUSH(win::get_stock_object(win::NULL_BRUSH)); }

constexpr win::COLORREF kBlack = win::rgb(0, 0, 0);

}  // namespace

// Holds a single pen, the last one asked for. A call with another style or colour deletes it, so a
// returned pen is good only until then and must be out of the DC by that time.
win::HPEN ViewWindow::cachedPen(int style, win::COLORREF color) {
  if (pen_ && penStyle_ == style && penColor_ == color) return pen_;
  if (pen_) win::delete_object(pen_);
  pen_ = win::create_pen(style, 1, color);
  penStyle_ = style;
  penColor_ = color;
  return pen_;
}

// Holds a single brush under the same rule as cachedPen(); pen and brush are separate, so asking
// for one leaves the other valid.
win::HBRUSH ViewWindow::cachedBrush(win::COLORREF color) {
  if (brush_ && brushColor_ == color) return brush_;
  if (brush_) win::delete_object(brush_);
  brush_ = win::create_solid_brush(color);
  brushColor_ = color;
  return brush_;
}

void ViewWindow::deleteCachedObjects() {
  if (pen_) win::delete_object(pen_);
  if (brush_) win::delete_object(brush_);
  // Resetting the handles makes a second call harmless and lets the next request create new
  // objects.
  pen_ = win::HPEN();
  brush_ = win::HBRUSH();
}

void ViewWindow::fillSolidRect(const win::RECT& rect, win::COLORREF color) {
  if (dc_) win::fill_rect(dc_, rect, cachedBrush(color));
}

void ViewWindow::drawPixel(int x, int y) {
  if (dc_) win::set_pixel(dc_, x, y, win::rgb(0, 0, 0));
}

void ViewWindow::drawLine(int x1, int y1, int x2, int y2, int style) {
  if (!dc_) return;
  // Style 1 is dashed, 2 is dotted and every other value is solid.
  int penStyle = style == 1 ? win::PS_DASH : style == 2 ? win::PS_DOT : win::PS_SOLID;
  win::HPEN old = win::select_object(dc_, cachedPen(penStyle, textColor_));
  win::move_to_ex(dc_, x1, y1);
  win::line_to(dc_, x2, y2);
  win::select_object(dc_, old);
}

void ViewWindow::drawRoleLine(int x1, int y1, int x2, int y2, int role) {
  if (dc_) draw_role_line(dc_, x1, y1, x2, y2, role);
}

void ViewWindow::drawRoleRect(const win::RECT& r, int role) {
  if (!dc_) return;
  // The first corner is repeated as the fifth point, because a polyline does not close itself.
  const win::POINT points[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
                                {r.left, r.top}};
  draw_polyline(dc_, points, 5, role);
}

void ViewWindow::frameRect(const win::RECT& rect) {
  if (!dc_) return;
  win::frame_rect(dc_, rect, cachedBrush(textColor_));
}

void ViewWindow::paintRect(const win::RECT& rect) {
  if (!dc_) return;
  win::fill_rect(dc_, rect, cachedBrush(textColor_));
}

// The point is the top left corner of the bounding square, not the centre: x 10 with diameter 6
// spans 10 to 16.
void ViewWindow::drawCircle(int x, int y, int diameter, bool filled) {
  if (!dc_) return;
  int oldMode = win::set_bk_mode(dc_, win::OPAQUE);
  {
    // An outline only takes the stock hollow brush, which is never
    // deleted.
    SelectedObjects objects(dc_, cachedPen(win::PS_SOLID, textColor_),
                            filled ? cachedBrush(textColor_) : hollow_brush());
    win::ellipse(dc_, x, y, x + diameter, y + diameter);
  }
  win::set_bk_mode(dc_, oldMode);
}

void ViewWindow::drawSunkenBox(const win::RECT& r) {
  if (!dc_) return;
  // A rectangle's right and bottom lie one past its last pixel, so the frame calls get both less
  // one.
  draw_frame_top_left(dc_, r.left, r.top, r.right - 1, r.bottom - 1, 0, 3);
  draw_frame_bottom_right(dc_, r.left, r.top, r.right - 1, r.bottom - 1, 0, 0);
  draw_frame_top_left(dc_, r.left, r.top, r.right - 1, r.bottom - 1, 1, 4);
  draw_frame_bottom_right(dc_, r.left, r.top, r.right - 1, r.bottom - 1, 1, 1);
  // The fill leaves out the frame: a box from 0 to 14 is filled from 3 to 12.
  win::RECT inside{r.left + 3, r.top + 3, r.right - 2, r.bottom - 2};
  win::fill_rect(dc_, inside, win::get_sys_color_brush(win::COLOR_WINDOW));
}

void ViewWindow::drawTextBox(const win::RECT& rect, const char* label, bool pressed) {
  if (!dc_) return;
  draw_button_box(dc_, rect, pressed);
  if (!label || !*label) return;
  int length = static_cast<int>(std::strlen(label));
  // textExtent() measures in the toolkit font, the same one selected below for the output, so the
  // centring fits the text drawn.
  int w = textExtent(label, length);
  // Saving the whole DC state lets one restore undo the font, the text colour and the background
  // mode together.
  int saved = win::save_dc(dc_);
  win::select_object(dc_, toolkit_font());
  win::set_text_color(dc_, win::rgb(0, 0, 0));
  win::set_bk_mode(dc_, win::TRANSPARENT);
  // In a box 100 wide a label of 40 starts 30 from the left. The vertical place is a fixed 14
  // below the top, whatever the height of the box.
  win::text_out(dc_, rect.left + (rect.right - rect.left - w) / 2, rect.top + 14, label, length);
  win::restore_dc(dc_, saved);
}

void ViewWindow::drawTextField(const win::RECT& rect, const char* text) {
  if (!dc_) return;
  drawSunkenBox(rect);
  if (!text || !*text) return;
  int saved = win::save_dc(dc_);
  // The clip matches the interior filled by drawSunkenBox(), so long text is cut at the frame. The
  // restore at the end lifts the clip again.
  win::intersect_clip_rect(dc_, rect.left + 3, rect.top + 3, rect.right - 2, rect.bottom - 2);
  win::select_object(dc_, toolkit_font());
  win::set_bk_mode(dc_, win::TRANSPARENT);
  win::text_out(dc_, rect.left + 5, rect.top + 14, text, static_cast<int>(std::strlen(text)));
  win::restore_dc(dc_, saved);
}

void ViewWindow::drawDropDownField(const win::RECT& rect, const char* text) {
  // The field comes first, so that the button then covers the right part of a long text.
  drawTextField(rect, text);
  if (!dc_) return;
  // In a field from 0 to 100 the button spans 80 to 98, which puts the middle of the triangle at
  // 89.
  win::RECT button{rect.right - 2 - 18, rect.top + 2, rect.right - 2, rect.bottom - 2};
  draw_button_box(dc_, button, false);
  int cx = (button.left + button.right) / 2;
  int cy = (button.top + button.bottom) / 2;
  const win::POINT triangle[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  SelectedObjects objects(dc_, cachedPen(win::PS_SOLID, kBlack), cachedBrush(kBlack));
  win::polygon(dc_, triangle, 3);
}

void ViewWindow::drawCheckBox(int x, int y, bool checked) {
  if (!dc_) return;
  drawSunkenBox({x, y, x + 14, y + 14});
  if (!checked) return;
  // Three parallel strokes make the check mark.
  win::HPEN old = win::select_object(dc_, cachedPen(win::PS_SOLID, kBlack));
  // Each stroke lies one unit below the one before; the first runs from (3, 5) through (5, 7) to
  // (10, 2), measured from the corner of the box.
  for (int i = 0; i < 3; ++i) {
    win::move_to_ex(dc_, x + 3, y + 5 + i);
    win::line_to(dc_, x + 5, y + 7 + i);
    win::line_to(dc_, x + 10, y + 2 + i);
  }
  win::select_object(dc_, old);
}

void ViewWindow::drawRadioButton(int x, int y, bool on) {
  if (!dc_) return;
  // The outline in four role colours: shadow and dark shadow above-left,
  // highlight and face below-right; the interior in the window colour.
  {
    // The inner scope takes this pen and brush out of the DC before the dot asks for black ones,
    // which may delete both.
    SelectedObjects objects(dc_, cachedPen(win::PS_SOLID, ui_color(1)),
                            cachedBrush(win::get_sys_color(win::COLOR_WINDOW)));
    win::ellipse(dc_, x, y, x + 12, y + 12);
  }
  const int roles[4] = {3, 4, 0, 2};
  const win::POINT arcs[4][3] = {{{x + 4, y}, {x, y + 4}, {x, y + 8}},
                                 {{x + 8, y + 1}, {x + 4, y + 1}, {x + 1, y + 4}},
                                 {{x + 11, y + 4}, {x + 11, y + 8}, {x + 8, y + 11}},
                                 {{x + 10, y + 4}, {x + 10, y + 7}, {x + 4, y + 10}}};
  // Each arc is drawn in the role at the same index, so the two arrays must keep the same order.
  for (int i = 0; i < 4; ++i) draw_polyline(dc_, arcs[i], 3, roles[i]);
  if (!on) return;
  SelectedObjects objects(dc_, cachedPen(win::PS_SOLID, kBlack), cachedBrush(kBlack));
  // The dot spans 4 to 8 inside the 12-unit circle and so shares its centre.
  win::ellipse(dc_, x + 4, y + 4, x + 8, y + 8);
}

void ViewWindow::drawArrowGlyph(int x, int y, int direction) {
  if (!dc_) return;
  draw_button_box(dc_, {x, y, x + 17, y + 17}, false);
  // A solid triangle pointing the way, centred on the 17 x 17 button.
  const int c = 8;
  win::POINT triangle[3];
  // Direction 0 points up, 1 down, 2 left and any other value right. For the last, a button at (0,
  // 0) gets the corners (6, 4), (11, 8) and (6, 12).
  switch (direction) {
    case 0:
      triangle[0] = {x + c, y + 5};
      triangle[1] = {x + c - 4, y + 10};
      triangle[2] = {x + c + 4, y + 10};
      break;
    case 1:
      triangle[0] = {x + c - 4, y + 6};
      triangle[1] = {x + c + 4, y + 6};
      triangle[2] = {x + c, y + 11};
      break;
    case 2:
      triangle[0] = {x + 5, y + c};
      triangle[1] = {x + 10, y + c - 4};
      triangle[2] = {x + 10, y + c + 4};
      break;
    default:
      triangle[0] = {x + 6, y + c - 4};
      triangle[1] = {x + 11, y + c};
      triangle[2] = {x + 6, y + c + 4};
      break;
  }
  SelectedObjects objects(dc_, cachedPen(win::PS_SOLID, kBlack), cachedBrush(kBlack));
  win::polygon(dc_, triangle, 3);
}

// Uses the font and text colour the DC already has, and the length given rather than a terminating
// null.
void ViewWindow::drawText(int x, int y, const char* text, int length) {
  if (!dc_ || !text) return;
  int oldMode = win::set_bk_mode(dc_, win::TRANSPARENT);
  win::text_out(dc_, x, y, text, length);
  win::set_bk_mode(dc_, oldMode);
}

int ViewWindow::textExtent(const char* text, int length) {
  // Without text or a DC the width is 0, so a caller can't tell a missing DC from an empty text.
  if (!text || length <= 0 || !dc_) return 0;
  // Only the font changes for the measure: select it and put the old
  // one back rather than saving the whole DC state.
  win::HFONT old = win::select_object(dc_, toolkit_font());
  win::SIZE size;
  win::get_text_extent_point(dc_, text, length, size);
  win::select_object(dc_, old);
  return size.cx;
}

void ViewWindow::drawImage(int x, int y, int sourceX, int sourceY, int width, int height, win::HBITMAP image) {
  if (!dc_ || !image) return;
  // The bitmap can be copied only from a DC, so it is selected into a temporary one.
  win::HDC memory = win::create_compatible_dc(dc_);
  win::HBITMAP old = win::select_object(memory, image);
  win::POINT size{width, height};
  // The size is given in device units while the copy takes logical ones; at two device units to
  // one logical unit, a width of 40 becomes 20. The source offsets are passed on unconverted.
  win::dp_to_lp(dc_, &size, 1);
  win::bit_blt(dc_, x, y, size.x, size.y, memory, sourceX, sourceY, win::SRCCOPY);
  // The bitmap belongs to the caller, so it is taken out before the temporary DC is deleted.
  win::select_object(memory, old);
  win::delete_dc(memory);
}

void ViewWindow::drawImage(int x, int y, int sourceX, int sourceY, int width, int height, const ImageEntry* image) {
  if (!dc_ || !image || !image->valid()) return;
  win::POINT size{width, height};
  // When printing, the size goes through as given; otherwise it is converted from device to
  // logical units.
  if (!printing_) win::dp_to_lp(dc_, &size, 1);
  image->drawToDevice(dc_, x, y, size.x, size.y, sourceX, sourceY);
}

void ViewWindow::drawImageClipped(int x, int y, int width, int height, const ImageEntry& image) {
  if (!dc_ || !image.valid()) return;
  win::POINT size{width, height};
  if (!printing_) win::dp_to_lp(dc_, &size, 1);
  image.drawClipped(dc_, x, y, size.x, size.y);
}

void ViewWindow::copyArea(int x, int y, int width, int height, int toX, int toY) {
  // Source and target are the same DC, so this moves pixels already drawn.
  if (dc_) win::bit_blt(dc_, toX, toY, width, height, dc_, x, y, win::SRCCOPY);
}

void ViewWindow::drawPolyline(const win::POINT* points, int count) {
  // One point makes no line. The figure stays open unless the caller repeats the first point at
  // the end.
  if (!dc_ || count < 2) return;
  win::HPEN old = win::select_object(dc_, cachedPen(win::PS_SOLID, textColor_));
  win::polyline(dc_, points, count);
  win::select_object(dc_, old);
}
