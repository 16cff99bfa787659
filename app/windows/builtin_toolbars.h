// The nine built-in toolbars: their titles, settings, image strips,
// control ids and buttons, made at start in a fixed order (the Standard
// toolbar is the one the main frame made with its dock), and the Browsers
// toolbar's buttons showing the configured browsers' icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

class ButtonItem;
class PaletteFrame;
class ToolbarWindow;

// One button of a toolbar table.
struct ToolButtonSpec {
  int32_t id;
  const char* tip;
  int16_t command;
  const char* argument;  // null: none
  const char* image;     // the per-button bitmap ("_in" the pressed one)
  int16_t index;         // in the strip
  bool group;            // a gap and separator before it
};

// The Standard toolbar's strip and buttons for the document-management
// settings (23 buttons without it, 24 when both Open buttons show).
struct StandardToolbarSpec {
  const char* strip;
  std::vector<ToolButtonSpec> buttons;
};
StandardToolbarSpec standard_toolbar_spec(bool dmsActive, bool ownDmsItems);

// The main frame's first toolbar (the shell's makeToolbar).
PaletteFrame* make_standard_toolbar(const char* setting, win::HWND dock);
// The nine toolbars, then the Browsers buttons.
void create_builtin_toolbars();
// Loads the strip (and its grey version) for the toolbar.
void load_toolbar_strip(PaletteFrame& toolbar, const char* strip);
// "image_toolbar": the setting that names the Image Mapping toolbar.
const char* image_toolbar_name();

// Each of the four Browsers buttons (commands 258 to 261: browsers 1 to
// 4) on the Browsers toolbar and its twin shows browser n.
void update_browser_buttons();
// The button shows the browser's icon with its path as tip; without a
// browser it is hidden (and keeps the blank image and "<Your browser
// here>").  The caller lays the toolbar out again.
void set_browser_button(int browser, ButtonItem& button, PaletteFrame& toolbar);
// The browser n (1 to 4) of the `html_browser` list; empty when none.
std::string configured_browser(int n);

// The button picture of a program: the icon its desktop entry names,
// 32 x 32, shrunk into 16 x 18; null when none is found.
win::HBITMAP icon_button_image(const char* program);
// Shrinks a 32 x 32 picture (0x00RRGGBB pixels, row by row) into the
// 16 x 18 button picture: pixel (1 + i, j) is the average of the 2 x 2
// block at (2i, 2j), each colour on its own, rounded down; the rest keeps
// the blank picture's pixels.
std::vector<uint32_t> shrink_icon_pixels(const std::vector<uint32_t>& icon32, const std::vector<uint32_t>& blank16x18);

// The docked toolbar of that title; none.
PaletteFrame* find_toolbar(ToolbarWindow& frame, const char* title);
