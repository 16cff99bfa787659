// GraphicalTable::create: the table the insert-table command puts in.
#include <algorithm>

#include "document/model/document.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_element_set.h"
#include "libnvlocal/catch_frame.h"
#include "styles/lengths.h"
#include "styles/style_value.h"

namespace {

// Whether a length gives the table a size: a percentage above 0, or a
// length of more than 0 internal units.
bool gives_size(const StyleValue& value, bool vertical) {
  // A percentage is judged by its bare number, since it has no length of its own to convert.
  if (value.kind() == StyleKind::Percent) return value.number() > 0;
  return to_internal_units(value.number(), value.kind(), vertical) > 0;
}

}  // namespace

Document* GraphicalTable::create(int32_t columns, int32_t rows, const StyleValue& width, const StyleValue& height,
                                 const TableElementSet& set) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  formatsOn_ = false;
  Document* fragment = nullptr;
  // Formats are off while the parts are built; the second function turns them back on when
  // building fails, so the table is not left with formats off.
  catch_frame([&] { fragment = buildTable(columns, rows, set); }, [&] { formatsOn_ = true; });
  formatsOn_ = true;
  if (!fragment) return nullptr;
  bool sized = catch_frame(
      [&] {
        const int widthUnit = static_cast<int>(width.kind());
        const int heightUnit = static_cast<int>(height.kind());
        if (gives_size(width, false)) {
          // The definitions get one column's share and the body the whole: a width of 600 over 4
          // columns stores 150 and 600, both in the caller's unit.
          setWidth(columnDefsElement(), width.number() / columns, widthUnit);
          setWidth(body(), width.number(), widthUnit);
        }
        if (gives_size(height, true)) {
          setHeight(rowsElement(), height.number() / rows, heightUnit);
          setHeight(body(), height.number(), heightUnit);
        }
        GraphicalTable filled(fragment, body());
        filled.view_ = view_;
        // Must follow the width and height calls, because the records are filled from the
        // attributes those calls set.
        filled.updateAllFormats(body());
      },
      [&] { delete fragment; });
  return sized ? fragment : nullptr;
}
