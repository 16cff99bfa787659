/*
 * Locates the parts of a graphical table's body among the visible children of its node and stores
 * the body's size in internal units. The number and text setters both end in units_or_unset, so
 * they share one rule for what counts as unset.
 */
#include "styles/table_body_value.h"

#include <cmath>
#include <cstdlib>

#include "document/tree/doc_node.h"
#include "styles/lengths.h"

namespace {

int32_t units_or_unset(double number, int unit_kind, bool vertical) {
  auto kind = static_cast<StyleKind>(unit_kind);
  // A unit kind outside the enumeration's range is treated as pixels.
  if (unit_kind < 0 || unit_kind > static_cast<int>(StyleKind::MachineUnits)) kind = StyleKind::Pixels;
  int32_t units = to_internal_units(number, kind, vertical);
  return units > 0 ? units : -1;
}

int32_t units_of_text(const char* number, const char* unit, bool vertical) {
  if (!number) return -1;
  char* end = nullptr;
  double value = std::strtod(number, &end);
  // end stays at number when no digits were read; text after the digits is ignored, so "50x" gives
  // 50, while "inf" and "nan" parse but are refused here.
  if (end == number || !std::isfinite(value)) return -1;
  StyleKind kind = unit && *unit ? length_unit_code(unit) : StyleKind::Pixels;
  return units_or_unset(value, static_cast<int>(kind), vertical);
}

}  // namespace

DocNode* TableBodyValue::columnGroup(const DocNode* node) const {
  return node ? node->firstVisibleChild() : nullptr;
}

DocNode* TableBodyValue::tableBody(const DocNode* node) const { return const_cast<DocNode*>(node); }

DocNode* TableBodyValue::rowsGroup(const DocNode* node) const {
  if (!node) return nullptr;
  for (DocNode* child = node->firstVisibleChild(); child; child = child->nextVisibleSibling())
    if (TableFormatValue::ofKind(child, 5)) return child;
  return nullptr;
}

void TableBodyValue::setWidth(double number, int unit_kind) { width_ = units_or_unset(number, unit_kind, false); }
void TableBodyValue::setHeight(double number, int unit_kind) { height_ = units_or_unset(number, unit_kind, true); }
void TableBodyValue::setWidthText(const char* number, const char* unit) { width_ = units_of_text(number, unit, false); }
void TableBodyValue::setHeightText(const char* number, const char* unit) { height_ = units_of_text(number, unit, true); }

int TableBodyValue::columnCount(const DocNode* node) const {
  DocNode* group = columnGroup(node);
  int count = 0;
  // Without a group the loop starts at null and the count stays 0.
  for (DocNode* c = group ? group->firstVisibleChild() : nullptr; c; c = c->nextVisibleSibling()) ++count;
  return count;
}
