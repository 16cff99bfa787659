// Colour choice: the platform's colour chooser with sixteen custom colours
// kept in section "Custom Colors" of the application's ini file (keys "01"
// to "16", values as six hexadecimal digits), and colours given and taken
// as text "#RRGGBB".
//
// The custom colours are read once per run, at the first use, and every
// one the user changed is written back after each run of the chooser,
// also when the user cancelled.
#pragma once

#include <array>

#include "platform/qt/win_types.h"

class ElementNode;

// True when the user chose a colour, which is stored in `color`.
bool choose_color(win::COLORREF& color, win::HWND owner);
// The chosen colour as "#RRGGBB" (upper case) in a shared buffer, or none
// when cancelled.  The chooser starts from the colour the text names
// (hexadecimal or a colour name), else from black.
const char* choose_color_text(const char* text, win::HWND owner);
// choose_color_text started from the element's "COLOR" attribute (read
// with the active document's rules).
const char* color_text_of_node(const ElementNode* node, win::HWND owner);

// The custom colours as this run holds them.
const std::array<win::COLORREF, 16>& custom_colors();
// Forgets them, so that the next use reads the ini file again (tests).
void forget_custom_colors();
