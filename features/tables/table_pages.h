// The HTML window's two table pages: property pages over panels of our
// own, registered in place of the builder library's.
//
// Insert Table (registry dialog 36): edits for the rows, the columns, the
// table's background colour, width (number and unit), border and the
// caption's position.  Its data is one byte, 1 when a table may be
// inserted (an active document window with compiled rules whose
// selection is writable and lies inside BODY); with 0 its Apply button is
// grey.  Apply issues insert-table with the Insert Table record and hides
// the page.
//
// Table Properties (registry dialog 37): one edit per field of the
// TableProperties record but the two reserved ones, in four groups (cell,
// column, row, table).  Showing or updating it reads the record for the
// active HTML window afresh when its selection is writable (otherwise the
// edits are emptied); Apply issues edit-table with the record the edits
// make, then reads the record again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "features/tables/html_table_properties.h"
#include "gui/builder/property_page_base.h"
#include "gui/builder/toolkit_builder.h"

class InsertTableAllowed : public PropertyPageData {
 public:
  explicit InsertTableAllowed(uint8_t allowed) : allowed(allowed) {}
  uint8_t allowed;
};

class TablePropertiesData : public PropertyPageData {
 public:
  explicit TablePropertiesData(std::optional<TableProperties> record) : record(std::move(record)) {}
  std::optional<TableProperties> record;
};

class TableRowPropertiesPage : public PropertyPageBase {
 public:
  explicit TableRowPropertiesPage(win::HWND owner);
  std::unique_ptr<PropertyPageData> collectData() override;
  bool apply(void* data) override;
};

class TablePropertiesPage : public PropertyPageBase {
 public:
  explicit TablePropertiesPage(win::HWND owner);
  std::unique_ptr<PropertyPageData> collectData() override;
  bool apply(void* data) override;
};

class InsertTablePanel : public StandardPanel {
 public:
  // The edits' control ids: rows, columns, BGCOLOR, WIDTH, its unit,
  // BORDER, caption position.
  enum : int { kRowsId = 100, kColumnsId, kBgcolorId, kWidthId, kWidthUnitId, kBorderId, kCaptionId };
  static constexpr int kFieldCount = 7;

  InsertTablePanel(win::HWND main, int panel);
  void setData(const void* data) override;
  void* data() override;

 private:
  InsertTableRecord record_;
};

class TablePropertiesPanel : public StandardPanel {
 public:
  // The edit of field i of the record (none for the reserved fields).
  static constexpr int kFirstEditId = 100;

  TablePropertiesPanel(win::HWND main, int panel);
  void setData(const void* data) override;
  void* data() override;

 private:
  TableProperties record_;
};

// The two pages' registry factories and panels.
void register_table_pages();
