/*
 * Stores each record's texts in one shared buffer, with the record's payload holding only their
 * offsets. Adding a name stores its texts after the record exists, and a failure undoes both in
 * step, so that no record points past the buffer. Reading loads the names, then the buffer, and
 * accepts the pair only when every offset lies inside.
 */
#include "sgml/text_name_table.h"

#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "sgml/rules_file_io.h"

TextNameTable::TextNameTable(uint16_t payload_size, uint16_t first_text_field, uint16_t text_fields,
                             uint16_t initial_count)
    : NameTable(payload_size, initial_count), first_text_field_(first_text_field), text_fields_(text_fields) {
  catch_frame([&] { startTexts(); }, [] { hold_failure(); });
}

TextNameTable::TextNameTable(const TextNameTable& other)
    : NameTable(other), texts_(other.texts_), first_text_field_(other.first_text_field_),
      text_fields_(other.text_fields_) {
  setSorted(other.isSorted());
}

TextNameTable::~TextNameTable() = default;

void TextNameTable::startTexts() {
  texts_.truncate(0);
  texts_.appendZeros(1);
}

ObjectStream& TextNameTable::write(ObjectStream& stream) {
  NameTable::write(stream);
  return texts_.write(stream);
}

ObjectStream& TextNameTable::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        NameTable::read(stream);
        texts_.read(stream);
        // An empty block stands for no texts; it gets its NUL first because the check below
        // rejects length 0.
        if (texts_.length() == 0) startTexts();
        if (!textsAreWellFormed()) rules_io::damaged(stream);
      },
      [&] {
        // Names and texts are emptied together, as either half alone would leave offsets without
        // their texts.
        clear();
        startTexts();
      });
  return stream;
}

uint32_t TextNameTable::streamSize(ObjectStream& stream) {
  return NameTable::streamSize(stream) + texts_.streamSize(stream);
}

int32_t TextNameTable::textOffset(uint16_t record, int field) const {
  if (record >= totalCount() || field < 0 || field >= text_fields_) return 0;
  // Fields are 4 bytes apart: with first_text_field_ 2, field 2 starts at payload byte 10.
  return rules_io::loadLong(payloadAt(record) + first_text_field_ + 4 * field);
}

const char* TextNameTable::textAt(uint16_t record, int field) const {
  int32_t offset = textOffset(record, field);
  if (offset <= 0 || static_cast<uint32_t>(offset) >= texts_.length()) return "";
  return reinterpret_cast<const char*>(texts_.at(static_cast<uint32_t>(offset)));
}

// Unlike textOffset, this checks neither record nor field; the caller must pass ones that exist.
void TextNameTable::setTextOffset(uint16_t record, int field, int32_t offset) {
  rules_io::storeLong(payloadAt(record) + first_text_field_ + 4 * field, offset);
}

bool TextNameTable::textsAreWellFormed() const {
  uint32_t used = texts_.length();
  if (used == 0 || texts_.data()[used - 1] != '\0') return false;
  for (uint16_t i = 0, n = totalCount(); i < n; ++i)
    for (int f = 0; f < text_fields_; ++f) {
      int32_t offset = textOffset(i, f);
      if (offset < 0 || static_cast<uint32_t>(offset) >= used) return false;
    }
  return true;
}

int32_t TextNameTable::storeText(const char* text) {
  if (!text || !*text) return 0;
  if (texts_.length() == 0) startTexts();
  auto offset = static_cast<int32_t>(texts_.length());
  texts_.appendSpan(ByteSpan(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text) + 1)));
  return offset;
}

uint16_t TextNameTable::addWithTexts(const char* name, const char* const* texts, int count, bool keep_record) {
  uint16_t index = add(name);
  if (index == kNone) return kNone;
  // Taken before the first text, so the cut on failure also drops texts already stored for earlier
  // fields.
  uint32_t before = texts_.length();
  catch_frame(
      [&] {
        for (int f = 0; f < count && f < text_fields_; ++f) setTextOffset(index, f, storeText(texts[f]));
      },
      [&] {
        texts_.truncate(before);
        if (!keep_record) {
          removeAt(index);
          return;
        }
        // Some fields may already hold offsets beyond the cut, so all are reset to "no text".
        for (int f = 0; f < text_fields_; ++f) setTextOffset(index, f, 0);
      });
  return index;
}
