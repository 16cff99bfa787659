/*
 * Lists the bookmarks of a document window and keeps the list, the name field and the buttons in
 * step with it. update takes the active window; rebuild refills the rows from it, and proposalFor
 * offers a name from its selected text. markChanged refills the list after a mark was added or
 * removed and picks the row to select. The buttons carry command numbers, and canClose holds back
 * those that lack a name to work on.
 */
#include "gui/dialogs/bookmarks_dialog.h"

#include <algorithm>
#include <cstring>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/dialog_ids.h"

namespace {

constexpr int kListWidth = 32;
constexpr int kVisibleRows = 8;

bool is_word_end(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

BookmarksDialog::BookmarksDialog(win::HWND owner)
    : DialogBase("Bookmarks", owner, nullptr, nullptr, dlg::kBookmarks, false) {
  const int widths[] = {kListWidth};
  ListItem* list = new_list_item(this, kListId, "Bookmarks:", 1, widths, nullptr, nullptr, kVisibleRows, true, true);
  // A double click presses the button of go-to-mark.
  list->setCommand(cmd::kGoToMark);
  DialogItem* buttons[] = {new ButtonItem(" New  ", nullptr, nullptr, kNewId, this, false, cmd::kSetMark),
                           new ButtonItem("Go To ", nullptr, nullptr, kGoToId, this, false, cmd::kGoToMark),
                           new ButtonItem("Delete", nullptr, nullptr, kDeleteId, this, false, cmd::kRemoveMark),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 4, nullptr, list, true);
  new_edit_text(this, kNameId, "Name:", kListWidth, list, nullptr);
  limitEditText(kNameId, kNameLimit);
  setDefaultButton(kGoToId);
}

std::string BookmarksDialog::nameText() {
  const char* text = getItemText(kNameId);
  return text ? text : "";
}

std::string BookmarksDialog::selectedName() {
  const int row = listSelection(kListId);
  const char* name = row >= 0 ? listCellText(kListId, row, 0) : nullptr;
  return name ? name : "";
}

// Shortens a text to a name that ends at a word end. In a text over the limit the search starts
// one character before the limit and runs forward, so the last word stays whole and the name can
// exceed kProposalLength.
std::string BookmarksDialog::proposeName(const std::string& text) {
  size_t end = text.size();
  if (end > kProposalLength) {
    end = kProposalLength - 1;
    while (end < text.size() && !is_word_end(text[end])) ++end;
  }
  std::string name = text.substr(0, end);
  for (char& c : name)
    if (is_word_end(c)) c = ' ';
  // Drops trailing blanks. For a name of blanks alone, find_last_not_of gives npos, and adding 1
  // wraps to 0, so the whole name goes.
  name.erase(std::min(name.size(), name.find_last_not_of(' ') + 1));
  return name;
}

std::string BookmarksDialog::proposalFor(const DocumentWindowLink* window) {
  const DocNode* node = window ? window->selectionNode() : nullptr;
  const auto* text = dynamic_cast<const TextNode*>(node);
  if (!text || window->selectionIsCaret()) return std::string();
  const uint32_t length = text->text().length();
  // Both ends are clamped to the text, and the end to the start, so the length below cannot go
  // negative. With 10 characters, a selection from 4 to 20 becomes 4 to 10.
  const uint32_t start = std::min(window->selectionStart(), length);
  const uint32_t end = std::min(std::max(window->selectionEnd(), start), length);
  const char* data = text->text().data();
  // A child stands on a NUL: the text runs up to the next one.
  const char* nul = static_cast<const char*>(std::memchr(data + start, '\0', end - start));
  const size_t stop = nul ? static_cast<size_t>(nul - data) : end;
  return proposeName(std::string(data + start, stop - start));
}

// The first row with that name, or -1 when there is none.
int BookmarksDialog::rowOf(const std::string& name) {
  const int rows = listRowCount(kListId);
  for (int row = 0; row < rows; ++row) {
    const char* cell = listCellText(kListId, row, 0);
    if (cell && name == cell) return row;
  }
  return -1;
}

// Refills the list from the window; a null window leaves it empty. The row named by select is
// selected if it is there, otherwise the one at fallbackRow, where -1 means no fallback.
void BookmarksDialog::rebuild(const DocumentWindowLink* window, const std::string& select, int fallbackRow) {
  window_ = window;
  // Tells a list filled for no window from one not filled yet, which window_ alone could not.
  filled_ = true;
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  list->clearRows();
  const int count = window ? window->bookmarkCount() : 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = window->bookmarkNameAt(i);
    const char* columns[] = {name.c_str()};
    list->insertRow(columns, 1);
  }
  list->refresh();
  int row = select.empty() ? -1 : rowOf(select);
  // Deleting the last of three rows passes 2 with two rows left, so row 1 is selected.
  if (row < 0 && fallbackRow >= 0 && count > 0) row = std::min(fallbackRow, count - 1);
  if (row >= 0) list->selectRow(row, true);
  enableButtons();
}

void BookmarksDialog::enableButtons() {
  const bool active = active_document_window() != nullptr;
  const bool listed = listRowCount(kListId) > 0;
  setItemEnabled(active && !nameText().empty(), kNewId);
  setItemEnabled(active && listed, kGoToId);
  setItemEnabled(active && listed, kDeleteId);
}

void BookmarksDialog::openFor(DocumentWindowLink* window) {
  // selectedName returns a copy taken before rebuild clears the rows, so the selection survives
  // the refill.
  rebuild(window, selectedName(), -1);
  setItemText(kNameId, proposalFor(window).c_str());
  // rebuild set the buttons by the old name; the new proposal can change whether New is enabled.
  enableButtons();
}

void BookmarksDialog::markChanged(const DocumentWindowLink* window, const char* name, bool added, const char* select) {
  if (window != active_document_window()) return;
  const std::string changed = name ? name : "";
  if (added) {
    rebuild(window, changed, -1);
    return;
  }
  const std::string wanted = select ? select : "";
  // The selected name went: the row at its place stays selected.
  const int place = wanted == changed ? rowOf(changed) : -1;
  rebuild(window, wanted == changed ? std::string() : wanted, place);
}

// Opening (flag set) proposes a name for the active window's selection;
// later updates rebuild only for another window.
void BookmarksDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  if (flag) {
    openFor(window);
    return;
  }
  // For the same window the name field is left alone, so a name being typed is not overwritten by
  // a new proposal.
  if (!filled_ || window != window_) {
    rebuild(window, selectedName(), -1);
    setItemText(kNameId, proposalFor(window).c_str());
  }
  enableButtons();
}

bool BookmarksDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == win::IDCANCEL) return true;
  if (id == kNewId) return !nameText().empty();
  // The buttons are enabled as soon as the list has rows, so a missing selection is caught here.
  if (id == kGoToId || id == kDeleteId) return !selectedName().empty();
  return true;
}

void BookmarksDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kNameId || id == kListId) enableButtons();
}
