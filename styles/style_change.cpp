#include "styles/style_change.h"

#include <utility>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "styles/display_options.h"
#include "styles/style_record_ex.h"

namespace {

// A copy of the record of the kind asked for (-1: the record's own).
std::unique_ptr<StyleRecord> record_of_kind(DisplayOptions& options, const StyleRecord& current, int kind) {
  if (kind < 0 || kind == current.kind()) return options.cloneStyle(current);
  std::unique_ptr<StyleRecord> converted;
  if (kind == 1)
    converted = std::make_unique<StyleRecordEx>(current);
  else
    converted = std::make_unique<StyleRecord>(current);
  // The converted record gets its own affixes, as a copy does.
  converted->setAffixId(DisplayOptions::kNone);
  if (AffixRecord* affixes = options.affixesOf(current)) {
    std::unique_ptr<AffixRecord> copy = std::make_unique<AffixRecord>(*affixes);
    converted->setAffixId(options.affixes().add(copy));
  }
  return converted;
}

int asked_kind(const NamedPropertyList& list) {
  const StyleValue* format = find_format_type(list.list());
  if (!format) return -1;
  switch (format->enumValue()) {
    case format_type_code::kInline:
      return 0;
    case format_type_code::kBlock:
      return 1;
    default:
      return -1;  // adopt-current keeps the record's kind
  }
}

// Whether every prefix and suffix of the list is an empty text.
bool affixes_all_empty(const PropertyList& list) {
  for (const StyleValue& value : list) {
    if (value.property() != StyleProperty::Prefix && value.property() != StyleProperty::Suffix) continue;
    if (value.kind() != StyleKind::String || !value.text().empty()) return false;
  }
  return true;
}

}  // namespace

StyleChange prepare_style_change(DisplayOptions& options, const NamedPropertyList& list) {
  StyleChange change;
  change.style_id = options.styleId(list.name().c_str());
  const StyleRecord* current = options.styleById(change.style_id);
  if (!current) {
    raise_failure(&cancel_failure());
    return change;
  }
  change.record = record_of_kind(options, *current, asked_kind(list));
  change.has_affixes = has_affix_properties(list.list());
  if (change.has_affixes && !options.affixesOf(*current) && affixes_all_empty(list.list())) {
    // Empty texts for a style without affixes give it none (a text styles
    // file names both for every entry).
    PropertyList without;
    for (const StyleValue& value : list.list())
      if (value.property() != StyleProperty::Prefix && value.property() != StyleProperty::Suffix)
        without.append(value);
    change.has_affixes = false;
    options.applyProperties(*change.record, without);
  } else {
    options.applyProperties(*change.record, list.list());
  }
  if (EditableRules* rules = options.rules()) change.rule = DisplayOptions::parseSelector(list.list(), *rules);
  if (change.rule) {
    change.has_rule = true;
    change.rule->setName(list.name().c_str());
  }
  return change;
}

void exchange_style_change(DisplayOptions& options, StyleChange& change, const StyleRecordPutter& put) {
  StyleRecord* current = options.styleById(change.style_id);
  if (!current || !change.record) return;
  if (!change.has_affixes) {
    uint16_t own = change.record->affixId();
    uint16_t old = current->affixId();
    // The copy of the affixes made when the change was prepared is not
    // needed: the current ones follow the incoming record.
    if (own != old && options.affixes().isLive(own)) options.affixes().remove(own);
    change.record->setAffixId(old);
    current->setAffixId(DisplayOptions::kNone);
  }
  // The rule first, so that the nodes the record's put-in-place updates
  // are matched against the rules as they will be.
  if (change.has_rule) change.rule = options.setRuleForStyle(change.style_id, std::move(change.rule));
  change.record = put(change.style_id, std::move(change.record));
}

void put_style_change_in_place(DisplayOptions& options, StyleChange& change) {
  exchange_style_change(options, change, [&options](uint16_t id, std::unique_ptr<StyleRecord> record) {
    return options.replaceStyle(id, std::move(record));
  });
  // Nothing else refers to the replaced record's own affixes.
  if (change.record && options.affixes().isLive(change.record->affixId()))
    options.affixes().remove(change.record->affixId());
  change.record.reset();
}
