// The table's property attributes as the walker reads and writes them.
#include "features/tables/table_walker.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "features/tables/table_tree.h"
#include "sgml/compiled_rules.h"

namespace {

// An optionally signed decimal number between blanks, saturating at
// `limit` either way; false for any other text.
bool parse_number(const char* text, int64_t limit, int64_t& value) {
  // Blanks may stand around the number but not inside it, so " +12 " gives 12 while "2cm", "1 2"
  // and a lone sign are refused. On refusal `value` is left untouched.
  const char* p = text;
  while (isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!isdigit(static_cast<unsigned char>(*p))) return false;
  int64_t n = 0;
  // Clamping after each digit keeps n at or below `limit`, so the next n * 10 + 9 cannot overflow
  // 64 bits however long the text is. With a limit of 32767, "40000" gives 4000 and then 32767.
  for (; isdigit(static_cast<unsigned char>(*p)); ++p) n = std::min(n * 10 + (*p - '0'), limit);
  while (isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p) return false;
  value = negative ? -n : n;
  return true;
}

// Starts and spans are looked up under the cell's attribute names, whatever node the caller
// passes.
const char* cell_name(TableProperty property) { return tablePropertyName(property, TableRole::Cell); }

}  // namespace

// Dereferences the document's rules, so they must be set; getAttribute, setAttribute and
// intAttribute test for them before they come here.
BuilderAttributeRules TableWalker::attributeRules() const { return BuilderAttributeRules(document_->rules()->elementRules()); }

const char* TableWalker::getAttribute(const char* name, const DocNode* node, const char* fallback) const {
  if (!node || !name || !node->isElement() || !document_->rules()) return fallback;
  BuilderAttributeRules rules = attributeRules();
  int index = rules.attributeIndexByName(node->elementId(), name);
  if (index < 0) return fallback;
  // The cast is valid only for a node that holds attributes. Any other element skips the specified
  // value and can still answer the declared default.
  const char* value = holds_attributes(node) ? static_cast<const ElementNode*>(node)->specifiedValue(index, rules)
                                             : nullptr;
  if (!value) value = rules.attributeDefault(index);
  return value ? value : fallback;
}

void TableWalker::setAttribute(DocNode* node, const char* name, const char* text, bool force) {
  if (!node || !name || !holds_attributes(node) || !document_->rules()) return;
  BuilderAttributeRules rules = attributeRules();
  auto* element = static_cast<ElementNode*>(node);
  int index = rules.attributeIndexByName(node->elementId(), name);
  if (index < 0) return;
  // Only a value specified on the node counts here. A declared default does not, so an unforced
  // write never turns a default into a specified attribute.
  if (!force && !element->specifiedValue(index, rules)) return;
  element->setAttributeByIndex(index, rules, text);
  node->markChanged();
}

int32_t TableWalker::intAttribute(const char* name, const DocNode* node, int32_t fallback) const {
  if (!node) node = cell_;
  if (!node || !node->isElement() || !document_->rules()) return fallback;
  // getAttribute answers null both for an undeclared attribute and for a declared one without a
  // value. This test tells them apart: the first reads as -1, the second as the caller's fallback.
  if (attributeRules().attributeIndexByName(node->elementId(), name) < 0) return -1;
  const char* text = getAttribute(name, node, nullptr);
  if (!text) return fallback;
  int64_t n = 0;
  // 1-based in the markup; the largest start stays the largest.
  if (!parse_number(text, int64_t{INT32_MAX} + 1, n) || n < 1) return -1;
  // The limit in the parse is one above INT32_MAX because 1 is taken off here: "3" gives 2, and a
  // saturated 2147483648 gives exactly INT32_MAX.
  return static_cast<int32_t>(std::min<int64_t>(n - 1, INT32_MAX));
}

int16_t TableWalker::spanAttribute(const char* name, const DocNode* node) const {
  if (!node) node = cell_;
  if (!node || !node->isElement()) return 1;
  // An undeclared attribute also comes back as null and so reads as a span of 1, unlike a start,
  // which reads as -1.
  const char* text = getAttribute(name, node, nullptr);
  if (!text) return 1;
  int64_t n = 0;
  // A negative number is a number and passes through, so "-2" answers -2; callers cannot take the
  // result to be at least 1.
  if (!parse_number(text, INT16_MAX, n)) return 0;
  return static_cast<int16_t>(std::max<int64_t>(n, INT16_MIN));
}

int32_t TableWalker::colStartOf(int32_t fallback, const DocNode* node) const {
  return intAttribute(cell_name(TableProperty::ColumnStart), node, fallback);
}

int32_t TableWalker::rowStartOf(int32_t fallback, const DocNode* node) const {
  return intAttribute(cell_name(TableProperty::RowStart), node, fallback);
}

int16_t TableWalker::colSpanOf(const DocNode* node) const { return spanAttribute(cell_name(TableProperty::ColumnSpan), node); }

int16_t TableWalker::rowSpanOf(const DocNode* node) const { return spanAttribute(cell_name(TableProperty::RowSpan), node); }

void TableWalker::setColStart(DocNode* cell, int32_t column) {
  // The addition is done in 64 bits because column may be INT32_MAX. That writes "2147483648",
  // which intAttribute reads back as the same column; column 0 is written as "1".
  setAttribute(cell, cell_name(TableProperty::ColumnStart), std::to_string(int64_t{column} + 1).c_str(), true);
}

void TableWalker::setColSpan(DocNode* cell, int16_t span) {
  // The last argument forces the write for any span but 1. Shrinking a specified span of 3 to 1
  // writes "1" over it, while a cell without the attribute stays without it.
  setAttribute(cell, cell_name(TableProperty::ColumnSpan), std::to_string(span).c_str(), span != 1);
}

void TableWalker::setRowStart(DocNode* cell, int32_t row) {
  setAttribute(cell, cell_name(TableProperty::RowStart), std::to_string(int64_t{row} + 1).c_str(), false);
}

void TableWalker::setRowSpan(DocNode* cell, int16_t span) {
  setAttribute(cell, cell_name(TableProperty::RowSpan), std::to_string(span).c_str(), span != 1);
}

// ---- properties by role ----

const char* TableWalker::property(TableProperty which, const DocNode* node, const char* fallback) const {
  // The same property can have a different attribute name for each role, so the node's role picks
  // the name. A null name ends in the fallback.
  return getAttribute(tablePropertyName(which, roleOf(node)), node, fallback);
}

char TableWalker::alignCharacter(const DocNode* node) const {
  const char* text = property(TableProperty::AlignCharacter, node, nullptr);
  return text ? text[0] : '\0';
}

void TableWalker::setProperty(TableProperty which, DocNode* node, const char* text) {
  // Forced, so the attribute is added where it was absent, and a null text gets through to remove
  // it. With a null name nothing is written.
  setAttribute(node, tablePropertyName(which, roleOf(node)), text, true);
}

void TableWalker::setRowSep(DocNode* node, const char* text) { setProperty(TableProperty::RowSeparator, node, text); }
void TableWalker::setVAlign(DocNode* node, const char* text) { setProperty(TableProperty::VerticalAlign, node, text); }
void TableWalker::setColSep(DocNode* node, const char* text) { setProperty(TableProperty::ColumnSeparator, node, text); }
void TableWalker::setAlign(DocNode* node, const char* text) { setProperty(TableProperty::Align, node, text); }
void TableWalker::setCharPos(DocNode* node, const char* text) { setProperty(TableProperty::CharacterPosition, node, text); }
void TableWalker::setTopSep(DocNode* node, const char* text) { setProperty(TableProperty::TopSeparator, node, text); }
void TableWalker::setUnits(DocNode* node, const char* text) { setProperty(TableProperty::Units, node, text); }

void TableWalker::setAlignChr(DocNode* node, char character) {
  const char text[] = {character, '\0'};
  setProperty(TableProperty::AlignCharacter, node, character ? text : nullptr);
}

void TableWalker::setHeight(DocNode* node, const char* number, const char* unit) {
  setProperty(TableProperty::Height, node, number);
  // Height and width share the one Units property of the node, so the unit given last applies to
  // both, and a null unit removes it for both.
  setUnits(node, unit);
}

void TableWalker::setWidth(DocNode* node, const char* number, const char* unit) {
  setProperty(TableProperty::Width, node, number);
  setUnits(node, unit);
}

namespace {

std::string size_text(double value) {
  char text[32];
  // "%g" keeps six significant digits and drops trailing zeros: 12.50 becomes "12.5" and 1234567
  // becomes "1.23457e+06". The longest result fits well within the buffer.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// The temporary string lives until the end of the full expression, so its text stays valid
// throughout the call to the text overload.
void TableWalker::setWidth(DocNode* node, double value, int unit) { setWidth(node, size_text(value).c_str(), unitName(unit)); }

void TableWalker::setHeight(DocNode* node, double value, int unit) {
  setHeight(node, size_text(value).c_str(), unitName(unit));
}
