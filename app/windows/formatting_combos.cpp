/*
 * Copies the shared formatting state of the HTML windows into the style and font boxes of the
 * docked Formatting toolbar and of its floating twin. What each box was last given is remembered
 * by window handle, so a refresh refills a box only when its entries differ. In the other
 * direction, a chosen entry is turned into the argument of its box's command.
 */
#include "app/windows/formatting_combos.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window_state.h"
#include "views/html/html_view.h"

namespace {

constexpr int32_t kStyleComboId = 1;
constexpr int32_t kFontComboId = 2;

struct Shown {
  std::vector<std::string> entries;
  bool dropped = false;
};

std::map<uint32_t, Shown>& shown() {
  static std::map<uint32_t, Shown> boxes;
  return boxes;
}

void show_in(win::HWND box, const std::vector<std::string>& entries, const std::string& selected, bool enabled) {
  if (!box) return;
  Shown& now = shown()[box.value];
  // An open list is left alone completely, selection included. The remembered entries stay
  // unchanged too, so the next refresh after it closes still sees the difference and refills the
  // box.
  if (now.dropped) return;
  if (now.entries != entries) {
    win::send_message(box, win::CB_RESETCONTENT, 0, 0);
    for (const std::string& e : entries)
      win::send_message(box, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(e.c_str()));
    now.entries = entries;
  }
  win::LRESULT at = win::send_message(box, win::CB_FINDSTRINGEXACT, static_cast<win::WPARAM>(-1),
                                      reinterpret_cast<win::LPARAM>(selected.c_str()));
  // When the selected text is not in the list the search gives -1, and setting the selection to -1
  // clears it.
  win::send_message(box, win::CB_SETCURSEL, static_cast<win::WPARAM>(at), 0);
  // The command states enable the boxes; without an HTML window they stay
  // disabled whatever the states say.
  if (!enabled && win::is_window_enabled(box)) win::enable_window(box, false);
}

}  // namespace

void refresh_formatting_combos() {
  MainFrame* frame = main_frame();
  PaletteFrame* docked = frame ? find_toolbar(*frame, "Formatting") : nullptr;
  if (!docked) return;
  const FormattingCombos& combos = formatting_combos();
  for (PaletteFrame* toolbar : {docked, docked->twin()}) {
    if (!toolbar) continue;
    if (DialogItem* styles = toolbar->itemById(kStyleComboId))
      show_in(styles->handle(), combos.styles, combos.selectedStyle, combos.stylesEnabled);
    // The font box needs entries as well as enabled styles, so an empty font list disables it.
    if (DialogItem* fonts = toolbar->itemById(kFontComboId))
      show_in(fonts->handle(), combos.fonts, combos.selectedFont, combos.stylesEnabled && !combos.fonts.empty());
  }
}

void set_formatting_combo_dropped(win::HWND combo, bool dropped) {
  if (combo) shown()[combo.value].dropped = dropped;
}

// A style label without a known element is passed on unchanged, as are entries of boxes with other
// ids; only the font box can answer with nothing.
std::optional<std::string> formatting_combo_argument(int32_t id, const std::string& entry) {
  if (id == kFontComboId) {
    const char* face = font_face_for_label(entry.c_str());
    return face ? std::optional<std::string>(face) : std::nullopt;
  }
  if (id != kStyleComboId) return entry;
  const char* element = paragraph_style_element(entry.c_str());
  return element ? element : entry;
}
