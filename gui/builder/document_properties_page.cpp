/*
 * Shows a document's page properties as a column of labelled edit fields and reads them back. One
 * table pairs each label with a record member, and its order also fixes the rows and control ids,
 * so building, filling and reading stay in step. The page obtains its record from a source
 * function given at registration; the panel receives that data through setData and returns the
 * edited record from data.
 */
#include "gui/builder/document_properties_page.h"

#include <string>
#include <utility>
#include <vector>

#include "gui/builder/builder_library.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/static_control.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

using Field = std::optional<std::string> DocumentPropertiesRecord::*;

struct FieldRow {
  const char* label;
  Field field;
};
// A row's index gives its position and its edit id, kFirstEditId plus the index, so reordering
// rows moves fields and ids together.
constexpr FieldRow kFields[DocumentPropertiesPanel::kFieldCount] = {
    {"Title:", &DocumentPropertiesRecord::title},          {"Background Image:", &DocumentPropertiesRecord::background},
    {"Background Color:", &DocumentPropertiesRecord::bgcolor}, {"Text Color:", &DocumentPropertiesRecord::text},
    {"Link Color:", &DocumentPropertiesRecord::link},      {"Visited Link Color:", &DocumentPropertiesRecord::vlink},
    {"Active Link Color:", &DocumentPropertiesRecord::alink},
};

constexpr int kMargin = 8;
constexpr int kRowHeight = 26;
constexpr int kLabelWidth = 130;
constexpr int kEditWidth = 240;
constexpr int kEditHeight = 22;

std::string window_text(win::HWND window) {
  const int length = win::get_window_text_length(window);
  // One extra byte holds the terminating zero, and the result ends at the first zero.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  win::get_window_text(window, buffer.data(), length + 1);
  return std::string(buffer.data());
}

// Kept outside the factory so that registering again replaces the source for pages made later;
// pages already made hold their own copy.
std::optional<DocumentPropertiesSource>& page_source() {
  static std::optional<DocumentPropertiesSource> source;
  return source;
}

}  // namespace

DocumentPropertiesPage::DocumentPropertiesPage(win::HWND owner, DocumentPropertiesSource source)
    : PropertyPageBase(dlg::kDocumentPropertiesPage, owner, cmd::kDocumentProperties), source_(std::move(source)) {}

std::unique_ptr<PropertyPageData> DocumentPropertiesPage::collectData() {
  // A page without a source still yields data, only with no record, which setData shows as empty
  // fields.
  return std::make_unique<DocumentPropertiesData>(source_ ? source_() : std::nullopt);
}

DocumentPropertiesPanel::DocumentPropertiesPanel(win::HWND main, int panel)
    : StandardPanel(main, panel, "Page Properties", 2 * kMargin + kLabelWidth + kEditWidth,
                    kMargin + kFieldCount * kRowHeight) {
  if (!window()) return;
  for (int i = 0; i < kFieldCount; ++i) {
    // Rows are 26 apart below a margin of 8, so row 2 starts at 60 and its label, 3 lower, at 63.
    const int y = kMargin + i * kRowHeight;
    // Label ids start 100 above the edit ids, which keeps the two ranges apart.
    make_toolkit_control("STATIC", kFields[i].label, win::SS_LEFT, kMargin, y + 3, kLabelWidth, kEditHeight, window(),
                 kFirstEditId + 100 + i);
    make_toolkit_control("EDIT", "", win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL, kMargin + kLabelWidth, y,
                 kEditWidth, kEditHeight, window(), kFirstEditId + i);
  }
}

void DocumentPropertiesPanel::setData(const void* data) {
  const auto* page = static_cast<const DocumentPropertiesData*>(data);
  for (int i = 0; i < kFieldCount; ++i) {
    // The value stays null when there is no data or no record. Both cases, like an unset member,
    // write an empty text, so nothing from an earlier document remains in the field.
    const std::optional<std::string>* value = page && page->record ? &(*page->record.*kFields[i].field) : nullptr;
    win::set_window_text(win::get_dlg_item(window(), kFirstEditId + i), value && *value ? (*value)->c_str() : "");
  }
}

void* DocumentPropertiesPanel::data() {
  for (int i = 0; i < kFieldCount; ++i) {
    std::string text = window_text(win::get_dlg_item(window(), kFirstEditId + i));
    // An emptied field becomes an unset member, so a property that was present but empty also
    // comes back as unset.
    applied_.*kFields[i].field = text.empty() ? std::nullopt : std::optional<std::string>(text);
  }
  // The pointer leads to the panel's own record, which the next call overwrites; it must not
  // outlive the panel.
  return &applied_;
}

void register_document_properties_page(DocumentPropertiesSource source) {
  page_source() = std::move(source);
  register_dialog_factory(dlg::kDocumentPropertiesPage, [](int, win::HWND parent) -> DialogBase* {
    // The stored source is read when the page is made, not at registration; with none stored, the
    // page gets an empty function.
    return new DocumentPropertiesPage(parent, page_source().value_or(nullptr));
  });
  register_builder_panel(dlg::kDocumentPropertiesPage,
                         [](win::HWND main, int panel) { return new DocumentPropertiesPanel(main, panel); });
}
