/*
 * Keeps a list's rows in memory as tab-joined text, each with a data value and a selection mark,
 * and copies them into a list box control. Inserted rows show after a refresh, which attach also
 * runs when the dialog opens. Column starts become tab stops, and the stops set the header's
 * column widths; when the user changes a header column, the widths travel back the other way and
 * the rows are cut to fit again. User actions arrive at notify, which copies the control's
 * selection into the marks on a selection change or double click, so that a later refresh can
 * restore it.
 */
#include "gui/toolkit/list_item.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

// The two styles differ in the bit 0x800 alone; appendTemplate picks one by single_.
constexpr uint32_t kSingleListStyle = 0xA30083;
constexpr uint32_t kExtendedListStyle = 0xA30883;
constexpr int kHeaderHeightExtra = 8;

// Notification codes of the list's command message.
constexpr int16_t kSelectionChange = 1;
constexpr int16_t kDoubleClick = 2;
constexpr int16_t kSelectionCancel = 3;
constexpr int16_t kSetFocus = 4;
constexpr int16_t kKillFocus = 5;
constexpr int16_t kErrorSpace = -2;

// Removes blanks but not tabs, so the tabs that stand for empty last columns stay. A text of
// nothing but blanks becomes empty.
void trim_trailing_blanks(std::string& text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

// n tabs give n + 1 fields, with empty ones kept, so column numbers stay right. An empty text
// gives one empty field, so the result is not empty.
std::vector<std::string> split_tabs(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text from the start of the 1-based column to the row's end.
std::string sort_key(const std::string& row, int column) {
  // For column 2 of the fields b, x, y the key is x, a tab and y, so later columns break ties. A
  // row with too few columns has an empty key and sorts first.
  size_t at = 0;
  for (int i = 1; i < column && at != std::string::npos; ++i) {
    at = row.find('\t', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : row.substr(at);
}

// Negative, zero or positive, ASCII letters compared without case.
int compare_keys(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Comparing as unsigned puts bytes from 0x80 up after ASCII, whether or not plain char is
    // signed. A tab compares below the printing characters, so a field ab sorts before abc.
    auto x = static_cast<unsigned char>(ascii_lower(a[i]));
    auto y = static_cast<unsigned char>(ascii_lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// Turns column widths, counted in average characters, into start positions: widths 10 and 20 give
// starts 0 and 10 and a total of 30. The column count is at least 1, which insertRow needs.
ListItem::ListItem(const char* label, const win::POINT* position, const win::SIZE* size, int columns,
                   const int* widths, int32_t id, DialogBase* dialog, bool closesDialog, int16_t command,
                   CommandContext* context, bool singleSelection, bool emptyAllowed, int visibleRows)
    : DialogItem(label, position, nullptr, item_type::kList, id, dialog, closesDialog, command, context),
      columns_(std::max(columns, 1)),
      single_(singleSelection ? 1 : 0),
      required_(emptyAllowed ? 0 : 1) {
  for (int i = 0; i < columns_; ++i) {
    starts_.push_back(totalWidth_);
    // The check against the caller's count matters when columns was below 1 and has been raised:
    // widths is then not read. Negative widths count as 0.
    totalWidth_ += widths && i < columns ? std::max(widths[i], 0) : 0;
  }
  setLabelAbove(true);
  // The extra line and 2 pixels are room for the label. With a base unit of 16 and 5 rows the
  // height is 98; appendTemplate gives 18 to the label and leaves 80, which is 5 lines.
  win::SIZE fitted =
      size ? *size : win::SIZE{average_char_width(totalWidth_), dialog_base_unit_y() * (visibleRows + 1) + 2};
  WindowBase::setSize(&fitted);
}

ListItem::~ListItem() = default;

void ListItem::setSize(const win::SIZE* size) {
  if (size) WindowBase::setSize(size);
}

bool ListItem::appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) {
  if (!appendLabelTemplate(buffer, extent, itemCount)) return false;
  // The label's line comes out of the item's own height, so the outer rectangle is the same with
  // or without a label.
  int labelHeight = *text() ? dialog_base_unit_y() + 2 : 0;
  ItemTemplateRecord record;
  record.className = "LISTBOX";
  record.style = single_ ? kSingleListStyle : kExtendedListStyle;
  record.left = static_cast<int16_t>(left());
  record.top = static_cast<int16_t>(top() + labelHeight);
  record.width = static_cast<int16_t>(WindowBase::width());
  record.height = static_cast<int16_t>(height() - labelHeight);
  record.id = static_cast<uint16_t>(controlId());
  if (!append_item_template(buffer, extent, record)) return false;
  ++itemCount;
  return true;
}

void ListItem::attach() {
  // The stops go to the control before any row does. This call also fills stops_, which the header
  // widths below are taken from.
  sendTabStops(dialogWindow() ? win::get_dlg_item(dialogWindow(), controlId()) : win::HWND());
  DialogItem::attach();
  if (!rows_.empty()) {
    buffered_ = 1;
    refresh();
  }
  // The order counts: setHeaders gives the columns a fixed width, then applyHeaderWidths replaces
  // it with the one from the stops. The second refresh is needed because rows are cut to their
  // columns only once header_ is set.
  if (headerId_ != -1 && dialogWindow()) {
    insertHeader();
    setHeaders(headerText_.c_str());
    applyHeaderWidths();
    refresh();
  }
}

void ListItem::sendTabStops(win::HWND list) {
  stops_.clear();
  // Five units per character: starts 0 and 10 with a total of 30 give the stops 50 and 150. The
  // last stop is the end of the last column, so there is one stop per column. They are rebuilt
  // even without a list window.
  for (int i = 0; i + 1 < columns_; ++i) stops_.push_back(starts_[static_cast<size_t>(i + 1)] * 5);
  stops_.push_back(totalWidth_ * 5);
  if (list)
    win::send_message(list, win::LB_SETTABSTOPS, stops_.size(), reinterpret_cast<win::LPARAM>(stops_.data()));
}

void ListItem::applyColumnWidths() {
  if (!isOpen()) return;
  // sendTabStops rebuilds stops_, so it must run before the header reads them.
  sendTabStops(handle());
  applyHeaderWidths();
}

const char* ListItem::entryText(int n) {
  const char* cell = cellText(n, 0);
  return cell ? cell : shared_empty_text();
}

// refresh rebuilds the control from the marks, so the user's selection would be lost if it were
// not copied back here. The message answers a negative number on error, hence the test for more
// than 0.
void ListItem::markCurrentSelection() {
  if (!buffered_ || !handle()) return;
  for (size_t i = 0; i < rows_.size(); ++i)
    rows_[i].selected = win::send_message(handle(), win::LB_GETSEL, i, 0) > 0;
}

// Does what a click on the dialog's button with the same command would do. The search ends at the
// first such button, and if that one is disabled nothing is pressed.
void ListItem::pressCommandButton() {
  if (command() == 0 || !dialog()) return;
  for (WindowBase* w = dialog()->firstItem(); w; w = w->next()) {
    auto* item = static_cast<DialogItem*>(w);
    if (item->typeCode() != item_type::kButton || item->command() != command()) continue;
    if (item->isEnabled()) item->activate(1, -1);
    return;
  }
}

void ListItem::notify(int notification, int32_t value, int32_t extra) {
  DialogBase* d = dialog();
  // A dialog that answers true takes the notification over: the code is not examined, no marks are
  // updated and no button is pressed.
  if (d && d->beforeItemNotify(notification, controlId(), value, extra)) {
    activate(value, extra);
    d->afterItemNotify(notification, controlId(), value, extra);
    return;
  }
  // The choice rests on the code of the last command message, not on the notification argument.
  auto code = static_cast<int16_t>(last_command_notification());
  switch (code) {
    case kSelectionChange:
      markCurrentSelection();
      // The second value is the selected row, or -1 in a list with multiple selection.
      activate(value, selection());
      return;
    case kSelectionCancel:
    case kSetFocus:
    case kKillFocus:
    case kErrorSpace:
      return;
    case kDoubleClick:
      markCurrentSelection();
      break;
    default:
      break;
  }
  // Reached on a double click and on codes not listed above. The flag is up only while activate
  // runs, so the dialog's handlers can tell this from a plain selection.
  doubleClick_ = 1;
  activate(value, extra);
  doubleClick_ = 0;
  pressCommandButton();
  if (d) d->afterItemNotify(notification, controlId(), value, extra);
}

void ListItem::activate(int32_t value, int32_t extra) {
  DialogBase* d = dialog();
  if (!d) return;
  d->canClose(controlId(), value, extra);
  d->afterCommand(controlId(), value, extra);
}

void ListItem::clearRows() {
  // The control stays hidden, still with its old rows, until refresh fills it and shows it again.
  // Clear, insert and refresh therefore belong together.
  showListBox(false);
  rows_.clear();
  buffered_ = 1;
}

// Appends when no valid sort column is set, otherwise inserts before the first row with a greater
// key. Rows with equal keys thus keep the order in which they came: c goes between b and d, and a
// second c after the first.
void ListItem::placeRow(Row row) {
  if (sortColumn_ < 1 || sortColumn_ > columns_) {
    rows_.push_back(std::move(row));
    return;
  }
  std::string key = sort_key(row.text, sortColumn_);
  auto at = std::find_if(rows_.begin(), rows_.end(),
                         [&](const Row& r) { return compare_keys(sort_key(r.text, sortColumn_), key) > 0; });
  rows_.insert(at, std::move(row));
}

// Joins the fields with tabs, filling missing or null ones with empty text and dropping those
// beyond the last column. With 3 columns, the fields a and b become a, tab, b, tab.
void ListItem::insertRow(const char* const* texts, int count, intptr_t data) {
  Row row;
  row.data = data;
  for (int i = 0; i < columns_; ++i) {
    const char* field = texts && i < count && texts[i] ? texts[i] : "";
    // Only field text is held to the remaining room; tabs are added regardless and can pass the
    // limit, which is why the row is cut once more below.
    size_t room = kListRowLimit > static_cast<int>(row.text.size()) ? kListRowLimit - row.text.size() : 0;
    row.text.append(field, std::min(std::strlen(field), room));
    row.text += '\t';
  }
  // Removes the tab after the last field. There is one to remove because columns_ is at least 1.
  row.text.pop_back();
  buffered_ = 1;
  if (row.text.size() > kListRowLimit) row.text.resize(kListRowLimit);
  trim_trailing_blanks(row.text);
  placeRow(std::move(row));
}

namespace {

// The pointers lead into the given strings, so that vector must outlive them and stay unchanged
// while they are in use.
std::vector<const char*> field_pointers(const std::vector<std::string>& fields) {
  std::vector<const char*> out;
  for (const std::string& f : fields) out.push_back(f.c_str());
  return out;
}

}  // namespace

void ListItem::insertRowText(const char* text) { insertRowWithData(text, nullptr); }

void ListItem::insertRowWithData(const char* text, void* data) {
  std::vector<std::string> fields = split_tabs(text ? text : "");
  std::vector<const char*> pointers = field_pointers(fields);
  insertRow(pointers.data(), static_cast<int>(pointers.size()), reinterpret_cast<intptr_t>(data));
}

void ListItem::insertRowWithId(const char* text, int32_t id) {
  std::vector<std::string> fields = split_tabs(text ? text : "");
  std::vector<const char*> pointers = field_pointers(fields);
  // The id goes into the same data field as the pointer of insertRowWithData, so a row holds one
  // or the other, and the caller must read it back with the matching rowId or rowData.
  insertRow(pointers.data(), static_cast<int>(pointers.size()), id);
}

// Empties the control and sends all stored rows again, each at its own index, so list positions
// and rows_ indexes agree afterwards. A closed list does nothing here; attach calls this again.
void ListItem::refresh() {
  if (!buffered_ || !isOpen()) return;
  win::HWND list = handle();
  win::send_message(list, win::LB_RESETCONTENT, 0, 0);
  bool any = false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Only the shown copy is cut to the header's columns; the stored row keeps its full text.
    std::string shown = header_ ? formatRowForColumns(rows_[i].text) : rows_[i].text;
    win::send_message(list, win::LB_INSERTSTRING, i, reinterpret_cast<win::LPARAM>(shown.c_str()));
    if (!rows_[i].selected) continue;
    any = true;
    if (single_)
      win::send_message(list, win::LB_SETCURSEL, i, 0);
    else
      win::send_message(list, win::LB_SETSEL, 1, static_cast<win::LPARAM>(i));
  }
  // A list that requires a selection falls back to its first row. This selects in the control
  // alone and leaves the row's mark as it was.
  if (!any && required_ && !rows_.empty()) {
    if (single_)
      win::send_message(list, win::LB_SETCURSEL, 0, 0);
    else
      win::send_message(list, win::LB_SETSEL, 1, 0);
  }
  showListBox(true);
}

int ListItem::selection() {
  if (!single_) return -1;
  // While open, the control knows the selection best; when closed, the marks stand in for it. Both
  // ways give -1 for none.
  if (isOpen()) return static_cast<int>(win::send_message(handle(), win::LB_GETCURSEL, 0, 0));
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].selected) return static_cast<int>(i);
  return -1;
}

bool ListItem::isRowSelected(int n) {
  if (isOpen()) return win::send_message(handle(), win::LB_GETSEL, static_cast<win::WPARAM>(n), 0) > 0;
  return n >= 0 && n < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(n)].selected;
}

int ListItem::rowCount() {
  // Counts stored rows, including those not yet sent to the control.
  if (buffered_) return static_cast<int>(rows_.size());
  if (!isOpen()) return 0;
  return static_cast<int>(win::send_message(handle(), win::LB_GETCOUNT, 0, 0));
}

std::string ListItem::controlRowText(int n) {
  auto length = win::send_message(handle(), win::LB_GETTEXTLEN, static_cast<win::WPARAM>(n), 0);
  if (length < 0) return {};
  // The extra byte is for the terminating zero that the control writes; resize then drops it.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  win::send_message(handle(), win::LB_GETTEXT, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Column -1 gives the whole row, and a column the row lacks gives empty text; an index out of
// range gives null. The result lives in lastCell_, so it holds only until the next call, and
// callers that need it longer must copy it.
const char* ListItem::cellText(int row, int column) {
  if (row < 0 || row >= rowCount() || column >= columns_ || column < -1) return nullptr;
  std::string text = buffered_ ? rows_[static_cast<size_t>(row)].text : (isOpen() ? controlRowText(row) : "");
  if (column >= 0) {
    std::vector<std::string> fields = split_tabs(text);
    text = static_cast<size_t>(column) < fields.size() ? fields[static_cast<size_t>(column)] : "";
  }
  trim_trailing_blanks(text);
  lastCell_ = std::move(text);
  return lastCell_.c_str();
}

const char* ListItem::bufferedRow(int n) const {
  return n >= 0 && n < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(n)].text.c_str() : nullptr;
}

void* ListItem::rowData(int n) const {
  return n >= 0 && n < static_cast<int>(rows_.size()) ? reinterpret_cast<void*>(rows_[static_cast<size_t>(n)].data)
                                                       : nullptr;
}

int32_t ListItem::rowId(int n) const {
  return n >= 0 && n < static_cast<int>(rows_.size()) ? static_cast<int32_t>(rows_[static_cast<size_t>(n)].data)
                                                       : -1;
}

int ListItem::columnWidth(int n) const {
  if (n < 0 || n >= columns_) return 0;
  // starts_ has no entry past the last column, so totalWidth_ serves as its end.
  int end = n + 1 < columns_ ? starts_[static_cast<size_t>(n + 1)] : totalWidth_;
  return end - starts_[static_cast<size_t>(n)];
}

void ListItem::markSelected(int n, bool flag) {
  if (n < 0 || n >= static_cast<int>(rows_.size())) return;
  // A single-selection list has at most one mark, so the others are cleared before a new one is
  // set.
  if (single_ && flag)
    for (Row& r : rows_) r.selected = false;
  rows_[static_cast<size_t>(n)].selected = flag;
}

void ListItem::selectRow(int n, bool flag) {
  if (n < 0 || n >= rowCount()) return;
  // A list that requires a selection keeps it.
  if (single_ && !flag && required_) return;
  markSelected(n, flag);
  if (!isOpen()) return;
  // The two messages take the index in different places: LB_SETCURSEL first, with -1 to clear the
  // selection, and LB_SETSEL second, after the on or off flag.
  if (single_)
    win::send_message(handle(), win::LB_SETCURSEL, flag ? static_cast<win::WPARAM>(n) : static_cast<win::WPARAM>(-1),
                      0);
  else
    win::send_message(handle(), win::LB_SETSEL, flag ? 1 : 0, n);
}

void ListItem::selectRowByText(const char* text, bool flag) {
  int count = rowCount();
  for (int i = 0; i < count; ++i) {
    const char* cell = cellText(i, 0);
    if (cell && text && std::strcmp(cell, text) == 0) {
      selectRow(i, flag);
      return;
    }
  }
  // With no match the first row takes the flag instead, whereas deleteRowByText then leaves the
  // list alone.
  if (count > 0) selectRow(0, flag);
}

void ListItem::deleteRow(int n) {
  if (n < 0 || n >= rowCount()) return;
  // One index serves both sides because refresh puts stored row i at list position i.
  if (buffered_) rows_.erase(rows_.begin() + n);
  if (isOpen()) win::send_message(handle(), win::LB_DELETESTRING, static_cast<win::WPARAM>(n), 0);
}

void ListItem::deleteRowByText(const char* text) {
  int count = rowCount();
  for (int i = 0; i < count; ++i) {
    const char* cell = cellText(i, 0);
    if (cell && text && std::strcmp(cell, text) == 0) {
      deleteRow(i);
      return;
    }
  }
}

bool ListItem::sortByColumn(int column) {
  // The column is kept in a uint8_t, so larger numbers are refused. An empty list is refused too,
  // and keeps its former sort column.
  if (column < 1 || column > columns_ || column > UINT8_MAX || rows_.empty()) return false;
  sortColumn_ = static_cast<uint8_t>(column);
  std::vector<Row> old = std::move(rows_);
  rows_.clear();
  // Each row moves with its data and mark, and equal keys keep their former order. Since
  // sortColumn_ stays set, rows inserted later are sorted in as well.
  for (Row& r : old) placeRow(std::move(r));
  refresh();
  return true;
}

void ListItem::setColumnWidth(int n, int width) {
  if (n < 0 || n >= columns_) return;
  // The difference is taken before any start moves, as columnWidth reads the starts. Setting the
  // middle one of the widths 10, 20, 5 to 25 turns the starts 0, 10, 30 into 0, 10, 35 and the
  // total 35 into 40.
  int delta = width - columnWidth(n);
  for (int i = n + 1; i < columns_; ++i) starts_[static_cast<size_t>(i)] += delta;
  totalWidth_ += delta;
  // An open list shows the new width at once.
  applyColumnWidths();
}

void ListItem::showListBox(bool flag) {
  if (isOpen()) win::show_window(handle(), flag ? win::SW_SHOW : win::SW_HIDE);
}

// ---- header ----

void ListItem::setHeader(int32_t id, const char* titles) {
  // Only stored here; attach reads both to set up the header, and an id of -1 means the list has
  // none.
  headerId_ = id;
  headerText_ = titles ? titles : "";
}

void ListItem::insertHeader() {
  win::HWND d = dialogWindow();
  if (!d || !handle()) return;
  header_ = win::get_dlg_item(d, headerId_);
  // A header that the dialog already holds under this id is used where it stands, and the list box
  // is not moved.
  if (header_) return;
  // The header takes the top of the list box's place.
  win::RECT r;
  win::get_window_rect(handle(), &r);
  win::POINT origin{r.left, r.top};
  // A child window is placed in its parent's client coordinates, while the window rectangle is in
  // screen coordinates.
  win::screen_to_client(d, &origin);
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  int headerHeight = dialog_base_unit_y() + kHeaderHeightExtra;
  header_ = win::create_window(0, "SysHeader32", "", win::WS_CHILD | win::WS_VISIBLE, origin.x, origin.y, width,
                               headerHeight, d, win::HMENU(static_cast<uint32_t>(headerId_)), win::kInstance,
                               nullptr);
  if (!header_) return;
  win::send_message(header_, win::WM_SETFONT, toolkit_font().value, 0);
  // The list gives up the header's height: with a base unit of 13 the header takes 21 pixels, and
  // a list of 200 keeps 179. This comes after the header exists, so a failed creation leaves the
  // list in place.
  win::move_window(handle(), origin.x, origin.y + headerHeight, width, std::max(height - headerHeight, 0), true);
}

namespace {

// Replaces the header's columns by one per tab-separated title, each
// 75 pixels wide.
void fill_header(win::HWND header, const char* titles) {
  // Deleting item 0 moves the others down, so the loop repeats until none is left.
  while (win::send_message(header, win::HDM_GETITEMCOUNT, 0, 0) > 0)
    win::send_message(header, win::HDM_DELETEITEM, 0, 0);
  std::vector<std::string> fields = split_tabs(titles ? titles : "");
  for (size_t i = 0; i < fields.size(); ++i) {
    win::HDITEM item;
    item.mask = win::HDI_WIDTH | win::HDI_TEXT | win::HDI_FORMAT;
    item.cxy = kHeaderColumnWidth;
    item.pszText = fields[i].data();
    item.cchTextMax = static_cast<int>(fields[i].size());
    item.fmt = win::HDF_STRING;
    win::send_message(header, win::HDM_INSERTITEM, i, reinterpret_cast<win::LPARAM>(&item));
  }
}

// Header column i is as wide as the room between tab stops i - 1 and i
// (dialog units to pixels: x 6 / 4).
void widths_from_stops(win::HWND header, const std::vector<int>& stops) {
  int previous = 0;
  for (size_t i = 0; i < stops.size(); ++i) {
    win::HDITEM item;
    item.mask = win::HDI_WIDTH;
    // The stops 50 and 150 give widths of 75 and 150 pixels.
    item.cxy = (stops[i] - previous) * 6 / 4;
    previous = stops[i];
    win::send_message(header, win::HDM_SETITEM, i, reinterpret_cast<win::LPARAM>(&item));
  }
}

void set_tab_stops(win::HWND list, const std::vector<int>& stops) {
  if (!list) return;
  win::send_message(list, win::LB_SETTABSTOPS, stops.size(), reinterpret_cast<win::LPARAM>(stops.data()));
  // Rows already drawn still stand at the old stops and need a repaint.
  win::invalidate_rect(list, nullptr, true);
}

}  // namespace

void ListItem::setHeaders(const char* titles) {
  if (header_) fill_header(header_, titles);
}

int ListItem::headerColumnWidth(int column) const {
  if (!header_) return 0;
  win::HDITEM item;
  item.mask = win::HDI_WIDTH;
  if (!win::send_message(header_, win::HDM_GETITEM, static_cast<win::WPARAM>(column),
                         reinterpret_cast<win::LPARAM>(&item)))
    return 0;
  return item.cxy;
}

void ListItem::setHeaderMinimum(int column) {
  // A width already at the minimum is left alone, so a change notice that follows from this
  // setting does not set it again.
  if (!header_ || headerColumnWidth(column) >= kHeaderColumnMinimum) return;
  win::HDITEM item;
  item.mask = win::HDI_WIDTH;
  item.cxy = kHeaderColumnMinimum;
  win::send_message(header_, win::HDM_SETITEM, static_cast<win::WPARAM>(column), reinterpret_cast<win::LPARAM>(&item));
}

void ListItem::applyHeaderWidths() {
  if (header_) widths_from_stops(header_, stops_);
}

// The reverse of applyHeaderWidths: reads the header's pixel widths and makes the list's stops
// from them.
void ListItem::applyTabStops() {
  if (!header_ || !handle()) return;
  auto count = static_cast<int>(win::send_message(header_, win::HDM_GETITEMCOUNT, 0, 0));
  stops_.clear();
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += headerColumnWidth(i);
    // Pixels become dialog units by 4 / 6, plus a gap of 5: widths 75 and 150 add up to 75 and 225
    // and give the stops 55 and 155.
    stops_.push_back(sum * 4 / 6 + 5);
  }
  set_tab_stops(handle(), stops_);
}

void ListItem::setColumnHeaders(win::HWND list, win::HWND other, win::HWND header, const char* titles,
                                const std::vector<int>& stops) {
  // Works on the windows and stops passed in and leaves the item's own header and stops untouched.
  // A null list is skipped by set_tab_stops.
  set_tab_stops(list, stops);
  set_tab_stops(other, stops);
  if (!header) return;
  fill_header(header, titles);
  widths_from_stops(header, stops);
}

std::string ListItem::fitHeaderText(const char* text, int column) {
  std::string s = text ? text : "";
  // Ten pixels are kept free as a margin, five in the first column. A width of 75 in a later
  // column leaves 65.
  int room = std::max(headerColumnWidth(column) - 10 + (column == 0 ? 5 : 0), 0);
  if (text_width(s.c_str()) <= room) return s;
  // Putting the dots in front lets the loop measure them together with the text. At 8 pixels a
  // letter and a room of 65, 8 characters fit, so "Description" becomes its first 5 letters and
  // the dots, "Descr...".
  std::string marked = "..." + s;
  size_t fit = 0;
  while (fit < marked.size() && text_width(marked.substr(0, fit + 1).c_str()) <= room) ++fit;
  // With fewer than 4 characters there is no room for a letter beside the dots, so only the dots
  // that fit are shown.
  if (fit < 4) return std::string("...").substr(0, std::min<size_t>(fit, 3));
  return s.substr(0, fit - 3) + "...";
}

std::string ListItem::formatRowForColumns(const std::string& row) {
  std::vector<std::string> fields = split_tabs(row);
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '\t';
    out += fitHeaderText(fields[i].c_str(), static_cast<int>(i));
  }
  return out;
}

void ListItem::refitRows() {
  // refresh selects by the marks, which can differ from the control, so a single selection is read
  // first and set again afterwards. A multiple selection gives -1 here and comes back from the
  // marks alone.
  int kept = selection();
  refresh();
  if (kept >= 0 && isOpen()) win::send_message(handle(), win::LB_SETCURSEL, static_cast<win::WPARAM>(kept), 0);
}

void ListItem::onHeaderChanged() {
  // The stops change first, so the rows sent next are laid out by the new columns.
  applyTabStops();
  refitRows();
}

void ListItem::onHeaderNotify(int32_t headerId, const win::NMHEADER& record) {
  if (headerId != headerId_ || !header_) return;
  switch (record.hdr.code) {
    case win::HDN_ITEMCHANGED:
      // The minimum is enforced before the widths are read back for the stops and the cut texts.
      setHeaderMinimum(record.iItem);
      onHeaderChanged();
      return;
    case win::HDN_ITEMCLICK:
      // Header items count from 0 and sort columns from 1.
      sortByColumn(record.iItem + 1);
      return;
    default:
      return;
  }
}
