/*
 * Turns the format value a node carries into one leading byte followed by whatever the value
 * itself writes, and builds the value again from that byte. Writing passes through write, which
 * takes the byte from storedCode; reading passes through readNew, which hands the byte to make and
 * then lets the new object read its own part. The numbers in make are therefore part of the saved
 * format and cannot be reordered without misreading existing documents.
 */
#include "styles/format_value_factory.h"

#include <memory>

#include "document/tree/node_stream_checks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "styles/block_format_value.h"
#include "styles/replaced_box.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_item_value.h"
#include "styles/table_row_item_value.h"

FormatValue* FormatValueFactory::make(int kind) {
  switch (kind) {
    case 0: return new FormatValue;
    case 1: return new BlockFormatValue;
    case 2: return new TableBodyValue;
    case 3: return new TableColumnValue;
    case 4: return new TableColumnItemValue;
    case 5: return new TableRowValue;
    case 6: return new TableRowItemValue;
    case 7: return new TableCellFormatValue;
    case 8: return new ReplacedBox(ReplacedBox::kControlKind);
    case 9: return new ReplacedBox(ReplacedBox::kImageKind);
    default: return nullptr;
  }
}

uint8_t FormatValueFactory::storedCode(int kind) {
  if (kind == ReplacedBox::kControlKind) return 0;
  if (kind == ReplacedBox::kImageKind) return 1;
  return static_cast<uint8_t>(kind);
}

// The caller owns the result. Null means either no value or a failed read, and only
// failure_pending tells the two apart.
PersistentObject* FormatValueFactory::readNew(ObjectStream& stream) {
  uint8_t code = read_u8(stream);
  if (failure_pending() || code == 0) return nullptr;
  // Held by the unique_ptr so that the early return after a failed read frees the value.
  std::unique_ptr<FormatValue> value(make(code));
  if (!value) {
    raise_damaged_node_stream(stream);
    return nullptr;
  }
  value->read(stream);
  if (failure_pending()) return nullptr;
  return value.release();
}

ObjectStream& FormatValueFactory::writeNew(PersistentObject* object, ObjectStream& stream) {
  if (!object) return stream.put(static_cast<uint8_t>(0));
  return write(*object, stream);
}

ObjectStream& FormatValueFactory::readInto(PersistentObject&, ObjectStream& stream) { return stream; }

ObjectStream& FormatValueFactory::write(PersistentObject& object, ObjectStream& stream) {
  auto* value = dynamic_cast<FormatValue*>(&object);
  // Anything else a node may carry is not a format value: stored as none.
  if (!value) return stream.put(static_cast<uint8_t>(0));
  stream.put(storedCode(value->kind()));
  return value->write(stream);
}

// Must change together with write: an object of another class counts 1, for the single 0 byte it
// is stored as.
uint32_t FormatValueFactory::streamSize(PersistentObject& object, ObjectStream& stream) {
  auto* value = dynamic_cast<FormatValue*>(&object);
  return 1 + (value ? value->streamSize(stream) : 0);
}
