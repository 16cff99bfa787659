/*
 * Two dialog pages, each paired with a panel of edits, let the user insert an HTML table or change
 * an existing one. A page's collectData reads the active HTML window and its panel's setData shows
 * the result. On the way back the panel's data() turns the edits into a record and the page's
 * apply hands that to the base class. Row tables drive the layout, so a control's id, label and
 * place follow from its entry. register_table_pages ties each dialog number to both its page and
 * its panel.
 */
#include "features/tables/table_pages.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/app_state.h"
#include "document/model/document.h"
#include "gui/builder/builder_library.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/static_control.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "views/html/html_view.h"

namespace {

constexpr int kMargin = 8;
constexpr int kRowHeight = 26;
constexpr int kEditHeight = 22;
// Edit ids run from 100 to 124, so labels take 400 to 424 and cannot meet an edit's id in the same
// panel.
constexpr int kLabelId = 300;  // plus the edit's id

// The length leaves out the terminator, hence the extra byte in the buffer and in the size passed
// on.
std::string window_text(win::HWND window) {
  const int length = win::get_window_text_length(window);
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  win::get_window_text(window, buffer.data(), length + 1);
  return std::string(buffer.data());
}

// An empty edit gives an unset TableText, so a page cannot hand on a value that is set but empty.
TableText edit_text(win::HWND panel, int id) {
  std::string text = window_text(win::get_dlg_item(panel, id));
  return text.empty() ? TableText() : TableText(text);
}

// The label sits 3 units lower than its edit to line up with the text inside the border, and its
// id is derived from the edit's.
void labelled_edit(win::HWND panel, const char* label, int x, int y, int labelWidth, int editWidth, int id) {
  make_toolkit_control("STATIC", label, win::SS_LEFT, x, y + 3, labelWidth, kEditHeight, panel, kLabelId + id);
  make_toolkit_control("EDIT", "", win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL, x + labelWidth, y, editWidth,
                       kEditHeight, panel, id);
}

// Null both when no document is active and when the active one is another kind of view, so callers
// test one result for both.
HtmlView* active_html_window() { return dynamic_cast<HtmlView*>(active_document()); }

// ---- Insert Table ----

struct InsertRow {
  int id;
  const char* label;
};
// The order here is the order down the panel. kFieldCount fixes the array's size and also the
// panel's height, so a new field must change both.
constexpr InsertRow kInsertRows[InsertTablePanel::kFieldCount] = {
    {InsertTablePanel::kRowsId, "Rows:"},
    {InsertTablePanel::kColumnsId, "Columns:"},
    {InsertTablePanel::kBgcolorId, "Background Color:"},
    {InsertTablePanel::kWidthId, "Width:"},
    {InsertTablePanel::kWidthUnitId, "Width Unit (%):"},
    {InsertTablePanel::kBorderId, "Border:"},
    {InsertTablePanel::kCaptionId, "Caption (TOP or BELOW):"},
};
constexpr int kInsertLabelWidth = 160;
constexpr int kInsertEditWidth = 120;

uint8_t table_may_be_inserted() {
  HtmlView* view = active_html_window();
  if (!view || !view->document() || !view->hasRules() || view->isReadOnlyAt()) return 0;
  return view->findAncestorElement(view->selection().node(), view->bodyId()) ? 1 : 0;
}

// A count typed into an edit: its leading number, 0 for none.
int32_t count_of(win::HWND panel, int id) {
  std::string text = window_text(win::get_dlg_item(panel, id));
  long value = std::strtol(text.c_str(), nullptr, 10);
  // The clamp comes before the narrowing cast: strtol saturates on a huge number, which then
  // becomes 10000. "3x" counts as 3, "abc" and "-4" as 0.
  if (value > 10000) value = 10000;
  if (value < 0) value = 0;
  return static_cast<int32_t>(value);
}

// ---- Table Properties ----

struct PropertyRow {
  int field;  // index in the record
  int group;  // 0 cell, 1 column, 2 row, 3 table
  const char* label;
};
// Indexes 4 and 16 are left out because they are the reserved fields. Within a group, the order of
// entries decides the order down the panel.
constexpr PropertyRow kPropertyRows[] = {
    {0, 0, "Background Color:"}, {1, 0, "Width:"},          {2, 0, "Width Unit (%):"}, {3, 0, "Height:"},
    {5, 0, "Vertical Align:"},   {6, 0, "Align:"},          {7, 0, "Cell Type:"},
    {8, 1, "Background Color:"}, {9, 1, "Width:"},          {10, 1, "Width Unit (%):"}, {11, 1, "Vertical Align:"},
    {12, 1, "Align:"},           {13, 1, "Cell Type:"},
    {14, 2, "Background Color:"}, {15, 2, "Height:"},       {17, 2, "Vertical Align:"}, {18, 2, "Align:"},
    {19, 2, "Cell Type:"},
    {20, 3, "Background Color:"}, {21, 3, "Width:"},        {22, 3, "Width Unit (%):"}, {23, 3, "Border:"},
    {24, 3, "Caption Align:"},
};
constexpr const char* kGroupTitles[4] = {"Cell", "Column", "Row", "Table"};
// The rows of the longest group, the cell's, which sets the panel's height. A group that grows
// past seven needs this raised.
constexpr int kGroupRows = 7;
constexpr int kPropertyLabelWidth = 110;
constexpr int kPropertyEditWidth = 90;
constexpr int kGroupWidth = kPropertyLabelWidth + kPropertyEditWidth + 2 * kMargin;

}  // namespace

// ---- the pages ----

TableRowPropertiesPage::TableRowPropertiesPage(win::HWND owner)
    : PropertyPageBase(dlg::kTableRowPropertiesPage, owner, cmd::kInsertTable) {}

std::unique_ptr<PropertyPageData> TableRowPropertiesPage::collectData() {
  return std::make_unique<InsertTableAllowed>(table_may_be_inserted());
}

// The page is hidden only after success; when the base class answers false it stays up.
bool TableRowPropertiesPage::apply(void* data) {
  const bool handled = PropertyPageBase::apply(data);
  // The table is in: the page has done its work.
  if (handled) show(false);
  return handled;
}

TablePropertiesPage::TablePropertiesPage(win::HWND owner)
    : PropertyPageBase(dlg::kTablePropertiesPage, owner, cmd::kEditTable) {}

std::unique_ptr<PropertyPageData> TablePropertiesPage::collectData() {
  HtmlView* view = active_html_window();
  // Without a record the panel blanks its edits, so values of a table shown earlier do not linger.
  if (!view || view->isReadOnlyAt()) return std::make_unique<TablePropertiesData>(std::nullopt);
  return std::make_unique<TablePropertiesData>(read_table_properties(*view));
}

// The update runs whether or not the command was handled, and the answer is saved first so that
// the update cannot affect it.
bool TablePropertiesPage::apply(void* data) {
  const bool handled = PropertyPageBase::apply(data);
  // What the table holds now.
  update(1);
  return handled;
}

// ---- the panels ----

InsertTablePanel::InsertTablePanel(win::HWND main, int panel)
    : StandardPanel(main, panel, "Insert Table", 2 * kMargin + kInsertLabelWidth + kInsertEditWidth,
                    kMargin + kFieldCount * kRowHeight) {
  if (!window()) return;
  for (int i = 0; i < kFieldCount; ++i)
    labelled_edit(window(), kInsertRows[i].label, kMargin, kMargin + i * kRowHeight, kInsertLabelWidth,
                  kInsertEditWidth, kInsertRows[i].id);
  // The starting size is two by two. It is set only here, since setData leaves the edits alone.
  win::set_window_text(win::get_dlg_item(window(), kRowsId), "2");
  win::set_window_text(win::get_dlg_item(window(), kColumnsId), "2");
}

// Missing page data greys the button just as a 0 does.
void InsertTablePanel::setData(const void* data) {
  const auto* page = static_cast<const InsertTableAllowed*>(data);
  win::enable_window(win::get_dlg_item(window(), win::IDOK), page && page->allowed == 1);
}

// The answer points at the panel's own member: the next call overwrites it and it goes with the
// panel. Starting from a fresh record drops what the last call left.
void* InsertTablePanel::data() {
  record_ = InsertTableRecord();
  record_.rows = count_of(window(), kRowsId);
  record_.columns = count_of(window(), kColumnsId);
  record_.bgcolor = edit_text(window(), kBgcolorId);
  record_.width = edit_text(window(), kWidthId);
  record_.widthUnit = edit_text(window(), kWidthUnitId);
  record_.border = edit_text(window(), kBorderId);
  record_.captionPosition = edit_text(window(), kCaptionId);
  return &record_;
}

TablePropertiesPanel::TablePropertiesPanel(win::HWND main, int panel)
    : StandardPanel(main, panel, "Table Properties", 4 * kGroupWidth + kMargin, kMargin + (kGroupRows + 1) * kRowHeight) {
  if (!window()) return;
  for (int g = 0; g < 4; ++g)
    make_toolkit_control("STATIC", kGroupTitles[g], win::SS_LEFT, kMargin + g * kGroupWidth, kMargin + 3,
                         kGroupWidth - kMargin, kEditHeight, window(), kLabelId - 10 + g);
  // Counts the rows placed so far in each group, so entries of different groups may be mixed in
  // the table.
  int rowInGroup[4] = {};
  for (const PropertyRow& row : kPropertyRows) {
    // The 1 skips the title line. Field 5 is the fifth cell entry, so its y is 8 + (1 + 4) * 26 =
    // 138 and its edit's id is 105.
    const int y = kMargin + (1 + rowInGroup[row.group]++) * kRowHeight;
    labelled_edit(window(), row.label, kMargin + row.group * kGroupWidth, y, kPropertyLabelWidth, kPropertyEditWidth,
                  kFirstEditId + row.field);
  }
}

void TablePropertiesPanel::setData(const void* data) {
  const auto* page = static_cast<const TablePropertiesData*>(data);
  for (const PropertyRow& row : kPropertyRows) {
    // No page data, no record and an unset field all end as an empty edit.
    const TableText* value = page && page->record ? &(*page->record.*kTablePropertyFields[row.field]) : nullptr;
    win::set_window_text(win::get_dlg_item(window(), kFirstEditId + row.field), value && *value ? (*value)->c_str() : "");
  }
}

// No entry writes the reserved fields, so they keep their default values in the record handed on.
void* TablePropertiesPanel::data() {
  record_ = TableProperties();
  for (const PropertyRow& row : kPropertyRows)
    record_.*kTablePropertyFields[row.field] = edit_text(window(), kFirstEditId + row.field);
  return &record_;
}

void register_table_pages() {
  register_dialog_factory(dlg::kTableRowPropertiesPage, [](int, win::HWND parent) -> DialogBase* {
    return new TableRowPropertiesPage(parent);
  });
  register_dialog_factory(dlg::kTablePropertiesPage, [](int, win::HWND parent) -> DialogBase* {
    return new TablePropertiesPage(parent);
  });
  register_builder_panel(dlg::kTableRowPropertiesPage,
                         [](win::HWND main, int panel) { return new InsertTablePanel(main, panel); });
  register_builder_panel(dlg::kTablePropertiesPage,
                         [](win::HWND main, int panel) { return new TablePropertiesPanel(main, panel); });
}
