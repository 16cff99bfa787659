// HtmlView: what the attributes of a graphical table's rows say about
// their layout, and the width an element asks for.
#include "views/html/html_view.h"

#include <strings.h>

#include <algorithm>

#include "document/tree/doc_node.h"
#include "styles/style_kinds.h"
#include "styles/table_body_value.h"
#include "styles/table_row_value.h"
#include "styles/table_units.h"

namespace {

// A row's ALIGN as a justification code; other values leave it unset.
struct RowAlign {
  const char* name;
  int32_t code;
};
constexpr RowAlign kRowAligns[] = {{"LEFT", 1}, {"JUSTIFY", 2}, {"CENTER", 3}, {"RIGHT", 4}};

int32_t row_align_code(const char* text) {
  if (!text) return 0;
  for (const RowAlign& a : kRowAligns)
    if (strcasecmp(a.name, text) == 0) return a.code;
  return 0;
}

// Beyond this a height is no longer a length the packed form can hold.
constexpr double kLargestRowHeight = 65535;

// A length written in pixels (no unit, or a pixel unit) and above 0.
std::optional<double> pixel_length(const char* text) {
  if (!text) return std::nullopt;
  StyleValue value;
  if (value.parse(text, StyleValue::kAllowPercent) != StyleValue::ParseResult::Accepted) return std::nullopt;
  if (!(value.flags() & StyleValue::kNumberParsed) || value.kind() != StyleKind::Pixels || !(value.number() > 0))
    return std::nullopt;
  return std::min(value.number(), kLargestRowHeight);
}

}  // namespace

void HtmlView::applyRowAttributes(DocNode* row, TableRowValue* value) {
  value->setHorizontalAlign(row_align_code(attribute(row, "ALIGN")));
  value->setBrowserDefaults(true);
  // The row is as high as the highest height one of its cells gives in
  // pixels; without one it takes its group's.
  double highest = 0;
  for (DocNode* cell = row->firstChild(); cell; cell = cell->next())
    if (cell->isElement())
      if (std::optional<double> height = pixel_length(attribute(cell, "HEIGHT"))) highest = std::max(highest, *height);
  value->setRowHeight(highest > 0 ? packLength(highest, static_cast<int>(StyleKind::Pixels), true) : -1);
}

std::optional<StyleValue> HtmlView::elementWidthValue(DocNode* node) {
  if (!node || !node->isElement()) return std::nullopt;
  const char* text = attribute(node, "WIDTH");
  if (!text) return std::nullopt;
  StyleValue value;
  if (value.parse(text, StyleValue::kAllowPercent) != StyleValue::ParseResult::Accepted ||
      !(value.flags() & StyleValue::kNumberParsed))
    return std::nullopt;
  return value;
}

void HtmlView::applyTableGroup(DocNode* body, TableBodyValue* value) {
  // Only the groups of a TABLE join into one grid: a body anywhere else is
  // a table of its own.
  DocNode* table = body->parent();
  if (!table || !isElement(table, elementId(kTable))) return value->setGroup(TableBodyValue::Group::None);
  using Group = TableBodyValue::Group;
  value->setGroup(isElement(body, elementId(kThead))   ? Group::Head
                  : isElement(body, elementId(kTfoot)) ? Group::Foot
                                                       : Group::Body);
  bool below = false;
  for (DocNode* child = table->firstChild(); child; child = child->next())
    if (child->isElement() && isElement(child, elementId(kCaption))) {
      const char* align = attribute(child, "ALIGN");
      below = align && strcasecmp(align, "bottom") == 0;
      break;
    }
  value->setCaptionBelow(below);
}
