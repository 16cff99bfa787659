/*
 * Picks the format value class for a node from its table role or else from its style's kind, and
 * gives the result the style id the rules chose.
 */
#include "styles/make_format_value.h"

#include "document/tree/element_node.h"
#include "styles/block_format_value.h"
#include "styles/display_options.h"
#include "styles/format_value_factory.h"
#include "styles/style_rule_match.h"

namespace {

// The value kind of a table role; 0 for a role that is none of them.
int table_kind_of_role(uint8_t role) {
  // The results run from 2 for a body to 7 for a cell, so 0 is free to mean that the style decides
  // instead.
  switch (role) {
    case TablePartNode::Body: return 2;
    case TablePartNode::ColumnDefs: return 3;
    case TablePartNode::ColumnDef: return 4;
    case TablePartNode::Rows: return 5;
    case TablePartNode::Row: return 6;
    case TablePartNode::Cell: return 7;
    default: return 0;
  }
}

}  // namespace

FormatValue* make_format_value_for_style(const DocNode* node, DisplayOptions& options, uint16_t style_id) {
  int table_kind = 0;
  // A null node is allowed here: it skips the role lookup and goes by the style alone.
  if (node && node->nodeKind() == NodeKind::TablePart)
    table_kind = table_kind_of_role(static_cast<const TablePartNode*>(node)->role());
  FormatValue* value = nullptr;
  if (table_kind != 0) {
    FormatValue* existing = FormatValue::of(node);
    // A cell whose present value is already kind 7 gets a clone of it; with no value, or one of
    // another kind, the factory makes a fresh one.
    if (existing && existing->kind() == table_kind)
      value = static_cast<FormatValue*>(existing->clone());
    else
      value = FormatValueFactory::make(table_kind);
  } else if (options.isValidStyleId(style_id) && options.styleKind(style_id) == 1) {
    value = new BlockFormatValue;
  } else {
    value = new FormatValue;
  }
  // Set after the branches, so a cloned value also ends with the chosen id.
  value->setStyleId(style_id);
  return value;
}

FormatValue* make_format_value(const DocNode& node, DisplayOptions& options) {
  return make_format_value_for_style(&node, options, match_style_rule(options, node));
}
