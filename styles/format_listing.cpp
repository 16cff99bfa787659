/*
 * Puts fresh format values on the nodes of a tree and writes out what each element's format
 * resolves to. The listing makes no values itself, so apply_format_values has to run first for its
 * results to appear. One FormatStack serves the whole listing, so neighbouring elements reuse the
 * records of their common ancestors.
 */
#include "styles/format_listing.h"

#include <cstdio>

#include "document/tree/doc_node.h"
#include "sgml/editable_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/make_format_value.h"
#include "styles/style_fonts.h"
#include "styles/style_value.h"

namespace {

std::string style_words(uint16_t bits) {
  std::string words;
  // Bits missing from kInListOrder leave no word, so a value made up of such bits alone also reads
  // "plain".
  for (uint16_t bit : font_style::kInListOrder) {
    if (!(bits & bit)) continue;
    StyleValue value = StyleValue::withProperty(StyleProperty::FontStyle);
    value.setFontStyle(bit);
    if (!words.empty()) words += '+';
    words += value.valueText();
  }
  return words.empty() ? "plain" : words;
}

std::string color_name(uint16_t id) {
  ColorMap* colors = color_map();
  return colors ? colors->colorName(id) : "none";
}

int element_depth(const DocNode* node, const DocNode* top) {
  int depth = 0;
  // The climb stops at top, so top itself stands at depth 0 whatever encloses it; two element
  // levels below it the depth is 2, which the listing turns into 4 blanks.
  for (const DocNode* n = node; n && n != top; n = n->parent())
    if (n->parent() && n->parent()->isElement()) ++depth;
  return depth;
}

}  // namespace

void apply_format_values(DocNode* top, DisplayOptions& options) {
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    PersistentObject* old = n->setFormatValue(make_format_value(*n, options));
    // The flag still describes the old value here, so it must be read before it is set for the new
    // one.
    if (n->hasFlag(node_flag::kOwnsFormat)) delete old;
    n->setFlags(n->flags() | node_flag::kOwnsFormat);
  }
}

std::string format_listing(DocNode* top, DisplayOptions& options) {
  FormatStack stack(options);
  std::string out;
  const EditableRules* rules = options.rules();
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    if (!n->isElement()) continue;
    // rebuild climbs past top to the tree's root, so formats set above top count too.
    FormatState* f = stack.rebuild(n);
    FormatValue* value = FormatValue::of(n);
    const char* name = rules ? rules->elementName(n->elementId()) : nullptr;
    const char* face = style_fonts().faceName(f->fontFamily());
    out.append(2 * static_cast<size_t>(element_depth(n, top)), ' ');
    out += name ? name : "?";
    out += " style=";
    out += value ? options.styleName(value->styleId()) : "";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " kind=%d face=", value ? value->kind() : -1);
    out += numbers;
    out += face ? face : "?";
    std::snprintf(numbers, sizeof numbers, " size=%d bits=", f->fontSize());
    out += numbers;
    out += style_words(f->fontStyle());
    out += " fg=";
    out += color_name(f->foregroundColor());
    out += " bg=";
    out += color_name(f->backgroundColor());
    char measures[160];
    std::snprintf(measures, sizeof measures, " lh=%d just=%d fill=%d left=%d right=%d first=%d\n",
                  static_cast<int>(f->lineHeight()), f->justification(), f->fillMode(),
                  static_cast<int>(f->leftEdge()), static_cast<int>(f->rightEdge()),
                  static_cast<int>(f->firstLineEdge()));
    out += measures;
  }
  return out;
}
