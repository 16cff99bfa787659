#include "styles/format_value.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <typeinfo>

#include "document/tree/doc_node.h"
#include "document/tree/visible_positions.h"
#include "styles/display_options.h"
#include "styles/style_record_ex.h"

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

namespace {

// What a cast of an object of one class to FormatValue gave: the offset
// from the object to its FormatValue part, or kNotAValue.  A class's
// answer never changes, so a cast is made once per class that comes by;
// a few classes come by at all (plain, block, the table parts, pictures),
// and one that finds its slot taken is cast again.
constexpr std::ptrdiff_t kNotAValue = PTRDIFF_MIN;
struct KnownClass {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = kNotAValue;
};
KnownClass known_classes[16];

}  // namespace

FormatValue* FormatValue::of(const DocNode* node) {
  PersistentObject* value = node ? node->formatValue() : nullptr;
  if (!value) return nullptr;
  // Layout and counting ask for every node: the class's answer is looked
  // up by the address of its type_info (one per class, the program being
  // linked whole; a second copy would only take a slot of its own).
  const std::type_info& type = typeid(*value);
  KnownClass& known = known_classes[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % std::size(known_classes)];
  if (known.type != &type) {
    auto* cast = dynamic_cast<FormatValue*>(value);
    known.type = &type;
    known.offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(value) : kNotAValue;
  }
  if (known.offset == kNotAValue) return nullptr;
  return reinterpret_cast<FormatValue*>(reinterpret_cast<char*>(value) + known.offset);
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
  return !value || value->showsContent() || value->asTablePart() != nullptr;
}

void install_content_shown_test() { content_shown_test() = format_shows_content; }
