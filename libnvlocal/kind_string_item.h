// KindStringItem: a persistent record of a kind (0 to 6), an optional text
// and a 16-bit value; the records of a display-options property store.
//
// Stored form: kind (int), text length n (int, 0 for no or empty text),
// the text and its NUL only when n > 0, then the value (unsigned short).
// Reading accepts a stored kind only when it is 0 to 6 (else the kind
// stays), and refuses a length the stream cannot hold.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/persistent_object.h"

class KindStringItem : public PersistentObject {
 public:
  static constexpr int32_t kKinds = 7;

  KindStringItem() = default;
  KindStringItem(const KindStringItem&) = default;
  ObjectBase* clone() override;

  int32_t kind() const { return kind_; }
  void setKind(int32_t kind) { kind_ = kind; }
  // Null when there is no text.
  const char* text() const { return has_text_ ? text_.c_str() : nullptr; }
  // Keeps a copy; null clears.
  void setText(const char* text);
  uint16_t value() const { return value_; }
  void setValue(uint16_t value) { value_ = value; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  int32_t kind_ = 1;
  bool has_text_ = false;
  std::string text_;
  uint16_t value_ = 0xFFFF;
};
