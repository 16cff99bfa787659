// The registry's factories of the style dialogs: Display Options (8),
// Separation (13), Ruler (15), Global (21), Colors (49), Edit Styles (62)
// with its auxiliary dialogs Select Element (63), Edit Parents (64),
// Specify Attributes (65) and Assign Attribute Value (66), the Display
// Options of the default style (67), and the per-element Display Options,
// Separation, Ruler and Affixes (76 to 79) that show the style named in
// Edit Styles.
#pragma once

void register_style_dialog_factories();
