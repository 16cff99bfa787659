// Choosing the style entry of a document node: the best-scoring
// conditional rule of the node's element, else the entry named after the
// node (its element, or the pseudo entry of its kind).
//
// A score is unsigned 32-bit: each attribute condition that holds is worth
// 1 << 27 (at most 31 of them count), a position that holds 1 << 25, and
// the ancestors 0x800000 for the first compared, halving with every
// ancestor compared after it; every matching rule scores at least 1.  So
// attributes outweigh a position, a position outweighs any ancestor chain,
// and a nearer ancestor outweighs all farther ones.  0 means no match.
#pragma once

#include <cstdint>

class DisplayOptions;
class DocNode;
class EditableRules;
class StyleRule;

// The style id for the node; 0xFFFF when the options lack the entry its
// name calls for.  Ties keep the rule found first in RefID order.  A
// failure raised inside answers 0 (and is settled); with a failure already
// pending the answer is 0 and the failure stays.
uint16_t match_style_rule(DisplayOptions& options, const DocNode& node);

// How well the rule fits the node, 0 when it does not apply.  Attribute
// values (given, else the declared default) come through `rules`, the
// element rules the node's ids belong to; without rules a rule with
// attribute conditions never applies.
uint32_t score_style_rule(const DocNode& node, const StyleRule& rule, const EditableRules* rules);
