// The kinds of document nodes: what DocNode::kind() answers, one number
// per node class.  The numbers are fixed; code names a kind by NodeKind,
// never by its number (DocNode::nodeKind() answers the enumerator).
#pragma once

#include <cstdint>

enum class NodeKind : uint8_t {
  Container = 1,
  Generated = 3,
  EntityRef = 4,
  CharRef = 5,
  Text = 6,
  Comment = 7,
  ProcessingInstruction = 8,
  PlainElement = 9,
  Element = 10,
  MarkedSection = 11,
  Root = 12,
  Typing = 13,
  Affix = 14,
  TablePart = 15,
};
