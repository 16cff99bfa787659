/*
 * Shows a style's foreground and background colour, each as a list of colour names with a text
 * field below it. Filling goes from the shown style record to the text field and then to the list
 * row of the same name; a click goes the other way, from row to field. The text fields therefore
 * hold the result, and a list may have no row selected.
 */
#include "gui/style_dialogs/colors_dialog.h"

#include <string>

#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "styles/color_map.h"
#include "styles/style_record.h"

namespace {

constexpr const char* kAdoptCurrent = "Adopt Current";

}  // namespace

ColorsDialog::ColorsDialog(win::HWND owner, int32_t number) : ShownStyleDialog("Colors", owner, number) {
  const int widths[] = {25};
  ListItem* foreground =
      new_list_item(this, kForegroundListId, "Foreground:", 1, widths, nullptr, nullptr, 8, true, true);
  ListItem* background =
      new_list_item(this, kBackgroundListId, "Background:", 1, widths, nullptr, foreground, 8, true, true);
  for (ListItem* list : {foreground, background}) {
    list->setLabelAbove(true);
    list->setSortColumn(0);  // the colour map's order
  }
  EditTextItem* foregroundText = new_edit_text(this, kForegroundTextId, "", 22, foreground, nullptr);
  new_edit_text(this, kBackgroundTextId, "", 22, background, foreground);
  DialogItem* buttons[] = {add_apply_button(nullptr, this, cmd::kColorProperties), add_reset_button(nullptr, this),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 3, foregroundText, nullptr, false);
  setDefaultButton(kApplyId);
}

// The number of colours serves as the sign of change. colorCount_ starts at -1, which no count
// equals, so the first call always fills the lists.
void ColorsDialog::refillLists(bool force) {
  ColorMap* colors = color_map();
  const int count = colors ? colors->colorCount() : 0;
  if (!force && count == colorCount_) return;
  colorCount_ = count;
  for (int32_t id : {kForegroundListId, kBackgroundListId}) {
    auto* list = static_cast<ListItem*>(listItemById(id));
    list->clearRows();
    if (colors)
      for (const char* name : colors->colorNames()) list->insertRowText(name);
    list->refresh();
  }
}

void ColorsDialog::showColor(int32_t textId, int32_t listId, bool set, int16_t color) {
  ColorMap* colors = color_map();
  // A colour that is not set shows as Adopt Current. When no row bears that text, match stays -1
  // and the list ends up with no selection.
  const std::string name = set && colors ? colors->colorName(static_cast<uint16_t>(color)) : kAdoptCurrent;
  setItemText(textId, name.c_str());
  // One row at most: deselecting any row of a single-selection list
  // clears its selection, so only the old row is deselected.
  int match = -1;
  const int rows = listRowCount(listId);
  for (int row = 0; row < rows && match < 0; ++row) {
    const char* text = listCellText(listId, row, 0);
    if (text && name == text) match = row;
  }
  const int current = listSelection(listId);
  if (current >= 0 && current != match) selectListRow(listId, current, false);
  if (match >= 0) selectListRow(listId, match, true);
}

void ColorsDialog::fill() {
  // The lists are brought up to date first, since showColor searches their rows for the name.
  refillLists(forceLists_);
  const StyleRecord* record = shownRecord();
  if (!record) return;
  const FontFormat& font = record->font();
  showColor(kForegroundTextId, kForegroundListId, font.hasForeground(), font.foreground());
  showColor(kBackgroundTextId, kBackgroundListId, font.hasBackground(), font.background());
}

void ColorsDialog::update(int flag) {
  // fill takes no argument, so this member tells it to rebuild the lists even if the count is
  // unchanged. It is reset afterwards, so later fills rebuild only on a new count.
  forceLists_ = true;
  ShownStyleDialog::update(flag);
  forceLists_ = false;
  setTitle(title_for("Colors for %s", "Colors", active_document_window()).c_str());
}

void ColorsDialog::itemChanged(int32_t id, int32_t) {
  // Items other than the two lists give 0 and are ignored.
  const int32_t textId = id == kForegroundListId ? kForegroundTextId : id == kBackgroundListId ? kBackgroundTextId : 0;
  if (!textId) return;
  const int row = listSelection(id);
  const char* name = row >= 0 ? listCellText(id, row, 0) : nullptr;
  if (name) setItemText(textId, name);
}
