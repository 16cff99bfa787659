/*
 * Builds the description strings and sizes of the owner-drawn headings, and keeps the one shared
 * hook through which a Stop button reaches the running check.
 */
#include "features/images/accessibility_prompts.h"

#include <cstdio>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/label_item.h"

std::string heading_label(const char* text, bool title) {
  // The title "Accessibility" becomes "Accessibility;12582912 800 6 12 MS Sans Serif;".
  char description[64];
  std::snprintf(description, sizeof description, "%d %d %d %d %s", accessibility_prompts::kHeadingColour,
                title ? 800 : 400, title ? 6 : 0, title ? 12 : 8, "MS Sans Serif");
  return std::string(text) + ";" + description + ";";
}

LabelItem* new_heading(DialogBase* dialog, int id, const char* text, bool title, int widthChars) {
  auto* label = new LabelItem(heading_label(text, title).c_str(), nullptr, nullptr, id, dialog);
  // With a base unit of 16 a title is 32 high and a plain heading 20.
  int height = title ? 2 * dialog_base_unit_y() : dialog_base_unit_y() + dialog_base_unit_y() / 4;
  label->setBox(win::SIZE{dialog->charsToPixels(win::SIZE{widthChars, 1}).cx, height}, true);
  return label;
}

AccessibilityCheckHooks& accessibility_check_hooks() {
  static AccessibilityCheckHooks hooks;
  return hooks;
}

void stop_accessibility_check() {
  // Without a hook in place this does nothing.
  if (auto stop = accessibility_check_hooks().stopCheck) stop();
}
