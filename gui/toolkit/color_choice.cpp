/*
 * Runs the platform's colour chooser on top of one process-wide array of sixteen custom colours.
 * choose_color fills the array from the ini file while `loaded` is false, lends a copy to the
 * chooser, takes the result back and saves the slots that differ. The two text functions are
 * layers over it: one parses the starting text and formats the answer, the other first fetches
 * that text from a node. The array, the flag and the answer buffer are shared without locking.
 */
#include "gui/toolkit/color_choice.h"

#include <cstdio>
#include <string>

#include "document/tree/element_node.h"
#include "gui/toolkit/shell_link.h"
#include "platform/profiles.h"
#include "platform/qt/color_chooser.h"
#include "styles/color_table.h"

namespace {

constexpr const char* kSection = "Custom Colors";
constexpr win::COLORREF kWhite = win::rgb(255, 255, 255);

std::array<win::COLORREF, 16> colors;
bool loaded = false;
// Seven characters of "#RRGGBB" and the terminator fill it exactly. The next successful choice
// overwrites it, so a caller that keeps the text must copy it.
char answer[8];

win::COLORREF rgb_of(int r, int g, int b) {
  return win::rgb(static_cast<win::BYTE>(r), static_cast<win::BYTE>(g), static_cast<win::BYTE>(b));
}

std::string key_of(int i) {
  char key[8];
  std::snprintf(key, sizeof key, "%02d", i);
  return key;
}

void load_custom_colors(const std::string& ini) {
  // White stays in each slot whose key is absent or does not parse.
  colors.fill(kWhite);
  if (!ini.empty()) {
    for (int i = 1; i <= 16; ++i) {
      std::string value = win::get_private_profile_string(kSection, key_of(i).c_str(), "", ini.c_str());
      int r = 0;
      int g = 0;
      int b = 0;
      if (!value.empty() && parse_hex_color(value.c_str(), r, g, b))
        colors[static_cast<size_t>(i - 1)] = rgb_of(r, g, b);
    }
  }
  loaded = true;
}

}  // namespace

const std::array<win::COLORREF, 16>& custom_colors() { return colors; }

void forget_custom_colors() { loaded = false; }

bool choose_color(win::COLORREF& color, win::HWND owner) {
  const std::string ini = ini_file_path();
  if (!loaded) load_custom_colors(ini);
  // Snapshot for the comparison below, which keeps untouched slots out of the ini file.
  const std::array<win::COLORREF, 16> before = colors;

  win::CHOOSECOLOR cc;
  cc.owner = owner;
  cc.rgb_result = color;
  cc.custom_colors = colors;
  cc.flags = win::CC_RGBINIT;

  enable_toolbars(false);
  enable_modeless_dialogs(false);
  const bool ownerIsMain = owner && owner == main_window();
  // The main window is switched off here only when it is not itself the chooser's owner; the same
  // test must guard switching it on again.
  if (!ownerIsMain) enable_main_window(false);
  const bool chosen = win::choose_color(&cc);
  enable_toolbars(true);
  enable_modeless_dialogs(true);
  if (!ownerIsMain) enable_main_window(true);

  colors = cc.custom_colors;
  for (int i = 1; i <= 16; ++i) {
    const win::COLORREF c = colors[static_cast<size_t>(i - 1)];
    if (c == before[static_cast<size_t>(i - 1)] || ini.empty()) continue;
    char value[8];
    // Red 255, green 128, blue 0 gives "FF8000".
    std::snprintf(value, sizeof value, "%02X%02X%02X", win::get_r_value(c), win::get_g_value(c),
                  win::get_b_value(c));
    win::write_private_profile_string(kSection, key_of(i).c_str(), value, ini.c_str());
  }
  if (chosen) color = cc.rgb_result;
  return chosen;
}

const char* choose_color_text(const char* text, win::HWND owner) {
  int r = 0;
  int g = 0;
  int b = 0;
  win::COLORREF color = 0;
  if (text && *text && parse_color_text(text, r, g, b)) color = rgb_of(r, g, b);
  if (!choose_color(color, owner)) return nullptr;
  std::snprintf(answer, sizeof answer, "#%02X%02X%02X", win::get_r_value(color), win::get_g_value(color),
                win::get_b_value(color));
  return answer;
}

const char* color_text_of_node(const ElementNode* node, win::HWND owner) {
  const char* value = nullptr;
  DocumentWindowLink* doc = active_document_window();
  const AttributeRules* rules = doc ? doc->attributeRules() : nullptr;
  // Without a node or an active document the value stays null, and the chooser then starts from
  // black.
  if (node && rules) node->findAttribute("COLOR", *rules, &value);
  return choose_color_text(value, owner);
}
