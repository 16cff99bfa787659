/*
 * Measures text and bitmaps so that dialog items can be sized before or while their windows exist.
 * The text functions borrow a device context, measure and give it back, and the widths build on
 * one another down to text_extent_in_window. Two font-dependent values are measured on first use
 * and kept for the life of the program.
 */
#include "gui/toolkit/item_measures.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/device_context.h"
#include "platform/qt/fonts.h"
#include "platform/qt/painting.h"

win::SIZE text_extent_in_window(win::HWND window, const char* text) {
  win::HDC dc = win::get_dc(window);
  win::HFONT old = win::select_object(dc, toolkit_font());
  win::SIZE size;
  win::get_text_extent_point(dc, text, static_cast<int>(std::strlen(text)), size);
  // The old font goes back before the context is released, so the toolkit font is not left
  // selected in it.
  win::select_object(dc, old);
  win::release_dc(window, dc);
  return size;
}

int text_width_in_window(win::HWND window, const char* text) {
  // text_extent_in_window takes the length of the text and so needs one; null is answered here as
  // width 0.
  return text ? text_extent_in_window(window, text).cx : 0;
}

int text_height_in_window(win::HWND window, const char* text) {
  // No font is selected here, unlike in text_extent_in_window.
  win::HDC dc = win::get_dc(window);
  win::SIZE size;
  const char* t = text ? text : "";
  win::get_text_extent_point(dc, t, static_cast<int>(std::strlen(t)), size);
  win::release_dc(window, dc);
  return size.cy;
}

int text_width(const char* text) { return text_width_in_window(win::HWND(), text); }

int average_char_width(int n) {
  static int eight = text_width("nnnnnnnn");
  // Multiplying before dividing keeps the fraction: if eight letters take 50 pixels, 10 characters
  // give 500 / 8 = 62, not 10 * 6 = 60.
  return n * eight / 8;
}

int drop_down_item_height() {
  static const int closed = win::closed_combo_box_height(toolkit_font());
  // With a base unit of 13 and a closed box of 21 this is max(17, 21) = 21.
  return std::max(dialog_base_unit_y() + 4, closed);
}

int bitmap_width(win::HBITMAP bitmap) {
  win::BITMAP info;
  return win::get_object(bitmap, info) ? info.bmWidth : 0;
}

int bitmap_height(win::HBITMAP bitmap) {
  win::BITMAP info;
  return win::get_object(bitmap, info) ? info.bmHeight : 0;
}

int bitmap_planes(win::HBITMAP bitmap) {
  win::BITMAP info;
  return win::get_object(bitmap, info) ? info.bmPlanes : 0;
}

void draw_bitmap_at(win::HDC dc, win::HBITMAP bitmap, int x, int y) {
  blit_bitmap(dc, bitmap, x, y, 0, 0, bitmap_width(bitmap), bitmap_height(bitmap));
}
