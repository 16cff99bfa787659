// Text and bitmap measures shared by every dialog item, in the toolkit
// font on the platform's device contexts.
#pragma once

#include "platform/qt/win_types.h"

// Size of the text in the toolkit font on the window's device context.
win::SIZE text_extent_in_window(win::HWND window, const char* text);
// Width of the text in the toolkit font on the window's device context.
int text_width_in_window(win::HWND window, const char* text);
// Height of a line of text in the window's current font.
int text_height_in_window(win::HWND window, const char* text);
// text_width_in_window on the desktop.
int text_width(const char* text);
// n times the width of "nnnnnnnn" divided by 8, measured once and kept.
int average_char_width(int n);
// How high a choice or an edit stack is laid out: its drop-down's closed
// part in the toolkit font, so the item below it starts below what shows.
int drop_down_item_height();
int bitmap_width(win::HBITMAP bitmap);
int bitmap_height(win::HBITMAP bitmap);
int bitmap_planes(win::HBITMAP bitmap);
// Copies the whole bitmap to (x, y) with the destination's map mode.
void draw_bitmap_at(win::HDC dc, win::HBITMAP bitmap, int x, int y);
