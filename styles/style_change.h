// A change of one style entry made from a named property list: what the
// style commands and the direct styles context share.
//
// Preparing reads the list against the options without changing any
// entry: the style's id (an unknown name raises the silent cancel
// failure), a new record of the kind the list asks for (a copy of the
// current record, with its own copy of the affixes, converted to an
// extended record for format-type block or a plain one for inline), the
// list applied to it, whether the list gives affixes, and the conditional
// rule of its context properties, named after the style.  Empty prefix and
// suffix texts for a style without affixes count as none.
//
// Putting the change in place exchanges the record (and, when there is
// one, the rule) with the entry's: a list without prefix or suffix lets
// the new record take over the affixes of the one it replaces.  The
// replaced record is deleted (this change keeps no undo); the change then
// holds the replaced rule.
#pragma once

#include <cstdint>
#include <memory>

#include "styles/property_list.h"
#include "styles/style_record.h"
#include "styles/style_rule.h"

class DisplayOptions;

struct StyleChange {
  uint16_t style_id = 0xFFFF;
  bool has_affixes = false;
  bool has_rule = false;
  std::unique_ptr<StyleRecord> record;
  std::unique_ptr<StyleRule> rule;
};

StyleChange prepare_style_change(DisplayOptions& options, const NamedPropertyList& list);
void put_style_change_in_place(DisplayOptions& options, StyleChange& change);
