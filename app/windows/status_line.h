// The status line: a strip at the bottom of the main frame's client area
// with a left (progress) field and a right (status) field.
//
// The line is program-wide: status_line_setup remembers the frame window
// and makes the status font ("Helv", 10 points at the screen's vertical
// resolution); the line is one font height plus external leading plus 7
// border units tall.  Each field is 110 % of its text's width in that
// font.  Setting a text redraws the whole strip at once, so a shorter text
// never leaves part of a longer one behind.
#pragma once

#include "platform/qt/win_types.h"

void status_line_setup(win::HWND frame);
// Field 1 is the left (progress) field, 0 the right (status) field; a
// null text counts as empty.
void status_line_set_text(const char* text, int field);
// Draws the strip into the frame's DC (the frame's WM_PAINT).
void status_line_paint(win::HWND frame, win::HDC dc);
// 0 before setup and after teardown.
int status_line_height();
void status_line_teardown();

// What the line holds, for the frame and for tests: a field's text and
// its width in pixels.
const char* status_line_text(int field);
int status_line_field_width(int field);
