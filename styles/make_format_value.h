// Making a node's format value from the display options.
//
// The style is the one the options' rules choose for the node
// (style_rule_match.h).
// A table-part node gets the table value of its role (1 body, 2 column
// definitions, 3 column definition, 4 rows, 5 row, 6 cell), copied from
// the value it has when that is of the same class, else new; any other
// node (a table part of no known role included) gets a block value when
// its style is a block style, else an inline value.  Either way the value
// carries the chosen style id.  The caller owns the new value.
#pragma once

#include <cstdint>

class DisplayOptions;
class DocNode;
class FormatValue;

// The value for the style match_style_rule chooses for the node.
FormatValue* make_format_value(const DocNode& node, DisplayOptions& options);
// The value for a style chosen already.
FormatValue* make_format_value_for_style(const DocNode* node, DisplayOptions& options, uint16_t style_id);
