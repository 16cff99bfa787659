// What the property dialogs of images and applets share when they prompt
// for accessibility: the owner-drawn headings of their accessibility
// group, and the way their Stop button ends a running accessibility check.
#pragma once

#include <string>

class DialogBase;
class LabelItem;

namespace accessibility_prompts {
// Dark blue (0x00C00000 as a 0x00BBGGRR colour).
constexpr int kHeadingColour = 12582912;
}  // namespace accessibility_prompts

// "text;colour weight alignment points face;" of a heading: bold and
// centred for the group's title, plain and left for the others.
std::string heading_label(const char* text, bool title);
// An owner-drawn heading of the given width in characters.
LabelItem* new_heading(DialogBase* dialog, int id, const char* text, bool title, int widthChars);

// Filled by the accessibility check while it runs: ends it.  Empty
// otherwise, when Stop only closes the prompt.
struct AccessibilityCheckHooks {
  void (*stopCheck)() = nullptr;
};
AccessibilityCheckHooks& accessibility_check_hooks();
void stop_accessibility_check();
