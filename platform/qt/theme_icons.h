// Pictures from the desktop's icon theme, looked up by their freedesktop
// names (document-new, edit-undo, ...) through Qt's theme look-up.
//
// A desktop session names its theme; without one (a bare X server, the
// offscreen platform) the look-up goes to the freedesktop base theme, and
// every theme without parents of its own falls back to
// kFallbackIconTheme, a Debian theme, searched in the icons folders of
// the XDG data folders.  use_icon_theme_fallback runs when the layer
// starts, before the first look-up (Qt reads a theme's parents once).
//
// A theme picture is a button image like the drawn ones: the icon, 16 x
// 16, centred on the light-grey button face (C0C0C0) of the given size;
// its greyed form is the icon in shades of grey, faded halfway to the
// face, so that a disabled button keeps its shape but shows no colour.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr const char* kFallbackIconTheme = "Adwaita";

void use_icon_theme_fallback();
// Whether the theme (or a theme it falls back to) has the icon.
bool has_theme_icon(const char* name);

enum class ThemeLook { Normal, Greyed };
// The icon as a button picture of width x height; none when no theme has
// it.  The caller owns the bitmap (delete_object).
HBITMAP load_theme_bitmap(const char* name, int width, int height, ThemeLook look);

}  // namespace win
