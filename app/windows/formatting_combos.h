// The Formatting toolbar's two combo boxes (control ids 1, the block
// styles, and 2, the fonts) on the docked toolbar and its palette show
// the shared formatting-combo state of the HTML windows: its entries, the
// selected entry and whether the boxes are enabled.  A box is refilled
// only when its entries changed, and never while its list is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/qt/win_types.h"

// Brings both boxes of both twins up to date.
void refresh_formatting_combos();
// While a box's list is open its entries stay as they are.
void set_formatting_combo_dropped(win::HWND combo, bool dropped);
// What a chosen entry asks of its box's command: the block-style box shows
// labels ("Heading 2") and its command takes the element's name ("H2"); the
// font box's "(Browser's Default Font)" and blank entry name no face, so
// they ask for none (nothing, never a FACE of that label).
std::optional<std::string> formatting_combo_argument(int32_t id, const std::string& entry);
