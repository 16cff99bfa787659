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
// The exchange step puts the change's record (and, when there is one, the
// rule) in place of the entry's and keeps the replaced ones in the change,
// so that exchanging again undoes it: a list without prefix or suffix lets
// the incoming record take over the affixes of the one it replaces (whose
// affix id becomes none), so the affixes stay with the current record.
// Putting the change in place is the exchange without undo: the replaced
// record is deleted with the affixes only it refers to; the change then
// holds the replaced rule.
#pragma once

#include <cstdint>
#include <functional>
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

// Puts a record in place of a style's and answers the replaced one.
using StyleRecordPutter = std::function<std::unique_ptr<StyleRecord>(uint16_t, std::unique_ptr<StyleRecord>)>;
void exchange_style_change(DisplayOptions& options, StyleChange& change, const StyleRecordPutter& put);
