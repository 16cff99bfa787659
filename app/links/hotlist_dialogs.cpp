/*
 * Connects two dialogs to a hotlist that they hold by reference. In the chooser, canClose handles
 * the choices that end the dialog, while afterCommand handles deleting, appending and moving the
 * selection. List rows and hotlist entries share one index, so each change of the hotlist has to
 * be followed by fill. The add dialog does its work in canClose when OK is pressed.
 */
#include "app/links/hotlist_dialogs.h"

#include <optional>

#include "app/links/hotlist.h"
#include "app/links/url_dialog_data.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"

namespace {

constexpr int kListColumns = 50;
constexpr int kListRows = 12;
constexpr int kDescriptionWidth = 40;

}  // namespace

HotlistDialog::HotlistDialog(win::HWND owner, Hotlist& hotlist)
    : DialogBase("Choose URL from Hotlist", owner, nullptr, nullptr, 0, true, false, nullptr, kListId),
      hotlist_(hotlist) {
  const int widths[] = {kListColumns};
  list_ = new_list_item(this, kListId, nullptr, 1, widths, nullptr, nullptr, kListRows, true, true);
  // Rows stay in list order.
  list_->setSortColumn(0);
  new_label(this, kUrlLabelId, "", list_, nullptr);
  DialogItem* buttons[] = {create_button(this, kOkId, "OK", 0), create_button(this, kDeleteId, "Delete from Hotlist", 0),
                           create_button(this, kAppendId, "Append Hotlist...", 0), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 4, nullptr, list_, true);
  setItemWidth(kUrlLabelId, itemWidth(kListId));
  setDefaultButton(kOkId);
  fill(false);
}

std::string HotlistDialog::selectedDescription() {
  // The row number is used directly as an index into the entries, which holds only while the list
  // is unsorted and freshly filled.
  int row = list_->selection();
  const auto& entries = hotlist_.entries();
  if (row < 0 || static_cast<size_t>(row) >= entries.size()) return std::string();
  return entries[static_cast<size_t>(row)].description;
}

void HotlistDialog::fill(bool shown) {
  // The constructor passes false, as there are no old rows to clear or redraw yet.
  if (shown) list_->clearRows();
  for (const HotlistEntry& entry : hotlist_.entries()) {
    const char* text = entry.description.c_str();
    list_->insertRow(&text, 1);
  }
  if (shown) list_->refresh();
  // A filled list gets a selected row, so OK and Delete are usable at once; the label and buttons
  // are updated after that.
  if (list_->selection() < 0 && !hotlist_.entries().empty()) list_->selectRow(0, true);
  showSelectedUrl();
  enableButtons();
}

void HotlistDialog::showSelectedUrl() {
  std::string description = selectedDescription();
  // The selection is tested apart from the description, because an entry may have an empty one:
  // the line ",x" does.
  std::optional<std::string> url =
      list_->selection() >= 0 ? hotlist_.urlOf(description) : std::optional<std::string>();
  setItemText(kUrlLabelId, url ? url->c_str() : "");
}

void HotlistDialog::enableButtons() {
  bool selected = list_->selection() >= 0 && static_cast<size_t>(list_->selection()) < hotlist_.entries().size();
  setItemEnabled(selected, kOkId);
  setItemEnabled(selected, kDeleteId);
}

bool HotlistDialog::canClose(int32_t id, int32_t, int32_t) {
  enableButtons();
  if (id == kOkId) {
    if (list_->selection() < 0) return false;
    std::optional<std::string> url = hotlist_.urlOf(selectedDescription());
    set_url_dialog_text(url ? url->c_str() : "");
    return true;
  }
  if (id == kListId && list_->inDoubleClick() && list_->selection() >= 0) {
    std::optional<std::string> url = hotlist_.urlOf(selectedDescription());
    set_url_dialog_text(url ? url->c_str() : "");
    dismiss();
    // dismiss has already been asked to close the dialog, so the answer here is false.
    return false;
  }
  // Delete and Append are refused because afterCommand carries them out and refills the list.
  return id != kDeleteId && id != kAppendId;
}

void HotlistDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kDeleteId && list_->selection() >= 0) {
    std::string description = selectedDescription();
    // remove compares both texts, so the URL is looked up while the entry still exists.
    std::optional<std::string> url = hotlist_.urlOf(description);
    hotlist_.remove(description, url.value_or(""));
    fill(true);
    return;
  }
  if (id == kAppendId) {
    auto choose = url_dialog_services().chooseHotlistFile;
    // The chooser service may be unset; that ends like a cancelled choice, with nothing changed.
    std::optional<std::string> file = choose ? choose(handle()) : std::nullopt;
    if (!file) return;
    // The file's kind is not tested: both readers scan it, and each takes only the lines or links
    // it recognises.
    hotlist_.importBookmarks(*file);
    hotlist_.importIni(*file);
    fill(true);
    return;
  }
  if (id == kListId) {
    showSelectedUrl();
    enableButtons();
  }
}

AddToHotlistDialog::AddToHotlistDialog(win::HWND owner, Hotlist& hotlist, const std::string& url)
    : DialogBase("Add URL to Hotlist", owner, nullptr, nullptr, 0, true, false, nullptr, kDescriptionId),
      hotlist_(hotlist),
      url_(url) {
  LabelItem* label = new_label(this, kUrlLabelId, url_.c_str(), nullptr, nullptr);
  EditTextItem* field = new_edit_text(this, kDescriptionId, "Description:", kDescriptionWidth, label, nullptr);
  DialogItem* buttons[] = {add_ok_button(nullptr, this, 0), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, field, nullptr, true);
}

bool AddToHotlistDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != 1) return true;
  const char* text = getItemText(kDescriptionId);
  std::string description = text ? text : "";
  for (char& c : description)
    if (c == ',') c = ' ';
  hotlist_.add(description, url_, true);
  // A duplicate closes the dialog too, once its alert has been shown.
  return true;
}
