/*
 * Keeps the text, width and font of a two-field strip in one file-wide record and paints it at the
 * bottom of the frame's client area. Setup must come first, because it makes the font, computes
 * the height and empties both fields. Setting a text measures it and repaints the whole strip
 * immediately through the same routine that serves WM_PAINT. Teardown returns the record to its
 * initial state, in which painting does nothing.
 */
#include "app/windows/status_line.h"

#include <cstring>
#include <string>

#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 0;
constexpr int kPointSize = 10;

struct Field {
  std::string text;
  int width = 0;
};

struct StatusLine {
  win::HWND frame;
  win::HFONT font;
  int border = 1;
  int height = 0;
  Field fields[2];  // indexed by the field number: 0 right, 1 left
};

StatusLine line;

// Any number other than 1 selects the right field, so the index stays within the array.
Field& field_of(int field) { return line.fields[field == kLeft ? kLeft : kRight]; }

win::HFONT make_status_font() {
  win::HDC screen = win::get_dc(win::HWND());
  int dpi = screen ? win::get_device_caps(screen, win::LOGPIXELSY) : 96;
  if (screen) win::release_dc(win::HWND(), screen);
  win::LOGFONT lf;
  // A negative height asks for the character height without internal leading. Adding 36, half of
  // 72, rounds to the nearest pixel: 96 dpi gives 996 / 72 = 13, and 120 dpi gives 1236 / 72 = 17.
  lf.lfHeight = -(kPointSize * dpi + 36) / 72;
  lf.lfWeight = win::FW_NORMAL;
  lf.lfPitchAndFamily = win::VARIABLE_PITCH | win::FF_SWISS;
  std::strncpy(lf.lfFaceName, "Helv", sizeof lf.lfFaceName - 1);
  return win::create_font_indirect(lf);
}

// The text's width in the status font, measured on the screen DC.
int text_width(const std::string& text) {
  if (text.empty()) return 0;
  win::HDC dc = win::get_dc(win::HWND());
  if (!dc) return 0;
  win::HFONT old;
  if (line.font) old = win::select_object(dc, line.font);
  win::SIZE size{};
  win::get_text_extent_point(dc, text.c_str(), static_cast<int>(text.size()), size);
  // The old font goes back before the DC is released, so the status font is not left selected and
  // can be deleted later.
  if (line.font) win::select_object(dc, old);
  win::release_dc(win::HWND(), dc);
  return size.cx;
}

void fill(win::HDC dc, int left, int top, int right, int bottom, int color) {
  win::RECT r{left, top, right, bottom};
  win::fill_rect(dc, r, win::get_sys_color_brush(color));
}

void draw_field(win::HDC dc, const Field& field, int left, int top, int bottom) {
  win::RECT r{left, top, left + field.width, bottom};
  win::ext_text_out(dc, left + 2 * line.border, top, win::ETO_CLIPPED | win::ETO_OPAQUE, &r, field.text.c_str(),
                    static_cast<win::UINT>(field.text.size()), nullptr);
}

void redraw_now() {
  if (!line.frame || !win::is_window(line.frame)) return;
  win::HDC dc = win::get_dc(line.frame);
  if (!dc) return;
  status_line_paint(line.frame, dc);
  win::release_dc(line.frame, dc);
}

}  // namespace

void status_line_setup(win::HWND frame) {
  // The old font must go before the record is overwritten, since the record holds its handle.
  if (line.font) win::delete_object(line.font);
  line = StatusLine{};
  line.frame = frame;
  line.border = win::get_system_metrics(win::SM_CYBORDER);
  line.font = make_status_font();
  win::HDC dc = win::get_dc(win::HWND());
  win::TEXTMETRIC tm;
  if (dc) {
    win::HFONT old = win::select_object(dc, line.font);
    win::get_text_metrics(dc, tm);
    win::select_object(dc, old);
    win::release_dc(win::HWND(), dc);
  }
  // The 7 borders are the 4 above and 3 below the text in status_line_paint. A 16-pixel font
  // without external leading and a border of 1 give 23, which leaves exactly 16 for the text.
  line.height = tm.tmHeight + tm.tmExternalLeading + 7 * line.border;
}

void status_line_set_text(const char* text, int field) {
  Field& f = field_of(field);
  f.text = text ? text : "";
  // 110 %, the product cut to whole pixels.
  f.width = text_width(f.text) * 11 / 10;
  redraw_now();
}

void status_line_paint(win::HWND frame, win::HDC dc) {
  if (!frame || !dc || line.height <= 0) return;
  win::RECT client;
  win::get_client_rect(frame, &client);
  const int b = line.border;
  const int top = client.bottom - line.height;
  const int bottom = client.bottom;
  const int width = client.right;
  // Saved so that the font, colours and background mode set below do not stay in the caller's DC.
  int saved = win::save_dc(dc);
  fill(dc, 0, top, width, bottom, win::COLOR_BTNFACE);
  // The sunken panel, inset 8 b from either side.
  const int panelLeft = 8 * b;
  const int panelRight = width - 8 * b;
  fill(dc, panelLeft, top + 3 * b, panelRight, top + 4 * b, win::COLOR_BTNSHADOW);
  fill(dc, panelLeft, top + 3 * b, panelLeft + b, bottom - 2 * b, win::COLOR_BTNSHADOW);
  fill(dc, panelLeft, bottom - 2 * b, panelRight, bottom - b, win::COLOR_BTNHIGHLIGHT);
  // Drawn after the top shadow, so the highlight takes the top right corner.
  fill(dc, panelRight - b, top + 3 * b, panelRight, bottom - b, win::COLOR_BTNHIGHLIGHT);
  // The low byte is the major version; below 4 the strip also gets a line along its top edge.
  if ((win::get_version() & 0xFF) < 4) fill(dc, 0, top, width, top + b, win::COLOR_WINDOWFRAME);
  if (line.font) win::select_object(dc, line.font);
  win::set_text_color(dc, win::get_sys_color(win::COLOR_BTNTEXT));
  win::set_bk_color(dc, win::get_sys_color(win::COLOR_BTNFACE));
  win::set_bk_mode(dc, win::OPAQUE);
  const int textTop = top + 4 * b;
  const int textBottom = bottom - 3 * b;
  draw_field(dc, line.fields[kLeft], 9 * b, textTop, textBottom);
  const Field& right = line.fields[kRight];
  // Ends one border inside the panel: width 400, b 1 and a field of 110 give 281 to 391. Drawn
  // last, it covers the left field where the two overlap.
  draw_field(dc, right, width - 9 * b - right.width, textTop, textBottom);
  win::restore_dc(dc, saved);
}

int status_line_height() { return line.height; }

void status_line_teardown() {
  if (line.font) win::delete_object(line.font);
  line = StatusLine{};
}

// The pointer is into the stored string, so it holds only until the field's text changes or the
// line is set up or torn down.
const char* status_line_text(int field) { return field_of(field).text.c_str(); }

int status_line_field_width(int field) { return field_of(field).width; }
