// The registry's factories of the style dialogs: Display Options (8),
// Separation (13), Ruler (15), Global (21), Colors (49) and the Display
// Options of the default style (67).
#pragma once

void register_style_dialog_factories();
