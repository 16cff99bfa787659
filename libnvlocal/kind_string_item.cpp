/*
 * Stores and restores one kind, text and value, with write, read and streamSize keeping to the
 * same layout. A null text and an empty one are written alike, so both come back as null.
 */
#include "libnvlocal/kind_string_item.h"

#include <memory>
#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

ObjectBase* KindStringItem::clone() { return new (std::nothrow) KindStringItem(*this); }

void KindStringItem::setText(const char* text) {
  has_text_ = text != nullptr;
  text_ = text ? text : "";
}

ObjectStream& KindStringItem::write(ObjectStream& stream) {
  auto n = static_cast<int>(has_text_ ? text_.size() : 0);
  stream.put(static_cast<int>(kind_)).put(n);
  if (n > 0) stream.putString(text_.c_str());
  return stream.put(static_cast<unsigned short>(value_));
}

ObjectStream& KindStringItem::read(ObjectStream& stream) {
  int kind = -1;
  stream.get(&kind);
  // A refused kind leaves the old one in place, and reading goes on.
  if (kind >= 0 && kind < kKinds) kind_ = kind;
  setText(nullptr);
  int n = 0;
  stream.get(&n);
  if (n < 0) {
    raise_damaged_data(stream);
    return stream;
  }
  if (n > 0) {
    // Checked before allocating, so a damaged length cannot demand a huge buffer; the sum is
    // 64-bit because n + 1 could overflow an int.
    if (!stream.checkAvailable(static_cast<uint64_t>(n) + 1)) return stream;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(n) + 1]);
    raise_if_null(buffer.get());
    if (!buffer) return stream;
    stream.getString(buffer.get(), static_cast<uint32_t>(n) + 1);
    setText(buffer.get());
  }
  unsigned short value = value_;
  stream.get(&value);
  value_ = value;
  return stream;
}

uint32_t KindStringItem::streamSize(ObjectStream&) {
  uint32_t n = has_text_ ? static_cast<uint32_t>(text_.size()) : 0;
  // The text "abc" takes 4 + 4 + 4 + 2 = 14 bytes.
  return 4 + 4 + (n > 0 ? n + 1 : 0) + 2;
}
