#include "styles/format_value.h"

#include <typeinfo>

#include "document/tree/doc_node.h"
#include "document/tree/visible_positions.h"
#include "styles/block_format_value.h"
#include "styles/display_options.h"
#include "styles/style_record_ex.h"
#include "styles/table_format_value.h"

namespace {

std::unique_ptr<StyleRecord> clone_record(const StyleRecord* record) {
  if (!record) return nullptr;
  if (record->kind() == 1)
    return std::make_unique<StyleRecordEx>(static_cast<const StyleRecordEx&>(*record));
  return std::make_unique<StyleRecord>(*record);
}

}  // namespace

FormatValue::FormatValue(const FormatValue& other)
    : PersistentObject(other), style_id_(other.style_id_), own_(clone_record(other.own_.get())) {}

FormatValue::~FormatValue() = default;

void FormatValue::setStyle(StyleRecord* record) {
  if (record == own_.get()) return;
  own_.reset(record);
}

StyleRecord* FormatValue::style(DisplayOptions& options) const {
  if (own_) return own_.get();
  // A value made for no style entry reads as the default style, quietly:
  // the options need not name every element.
  if (!options.isValidStyleId(style_id_) && options.isValidStyleId(options.defaultStyleId()))
    return options.styles().get(options.defaultStyleId());
  return options.styles().get(style_id_);
}

FormatValue* FormatValue::of(const DocNode* node) {
  PersistentObject* value = node ? node->formatValue() : nullptr;
  if (!value) return nullptr;
  // Layout and counting ask for every node, and nearly every node carries a
  // plain inline or block value: their exact types answer without a search
  // of the class tree.
  const std::type_info& type = typeid(*value);
  if (type == typeid(FormatValue) || type == typeid(BlockFormatValue)) return static_cast<FormatValue*>(value);
  return dynamic_cast<FormatValue*>(value);
}

StyleRecord* FormatValue::styleOfNode(const DocNode* node, DisplayOptions& options) {
  FormatValue* value = of(node);
  return value ? value->style(options) : nullptr;
}

bool FormatValue::nodeHasReplacedBox(const DocNode* node) {
  FormatValue* value = of(node);
  return value && value->isReplacedBox();
}

// Counting and layout descend into every part of a graphical table: only
// a cell shows text, but the body, the groups and the rows hold the parts
// below them, whose positions the table's rows are laid out from.
bool format_shows_content(const DocNode* node) {
  FormatValue* value = FormatValue::of(node);
  return !value || value->showsContent() || dynamic_cast<TableFormatValue*>(value) != nullptr;
}

void install_content_shown_test() { content_shown_test() = format_shows_content; }
