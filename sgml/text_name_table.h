// TextNameTable: a NameTable whose records carry, after their name, 32-bit
// offsets of texts kept in a texts buffer of the table.
//
// The texts buffer holds NUL-terminated texts and starts with the empty
// text at offset 0; offset 0 also means "no text".  A record's text fields
// are `text_fields` signed 32-bit offsets starting `first_text_field` bytes
// into its payload.
//
// Stored form: the name table's (records, then names), then the texts
// buffer as a block.  This is the form of a rules file's entity tables and
// of its Notations section.  Reading treats the bytes as outside data: the
// names are checked by the name table, the texts buffer must end in a NUL
// and every text offset of every record must lie inside it; otherwise the
// read raises the file-format failure and leaves the table empty.
#pragma once

#include <cstdint>

#include "libnvlocal/byte_buffer.h"
#include "libnvlocal/name_table.h"

class TextNameTable : public NameTable {
 public:
  TextNameTable(uint16_t payload_size, uint16_t first_text_field, uint16_t text_fields,
                uint16_t initial_count);
  TextNameTable(const TextNameTable& other);
  ~TextNameTable() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  int32_t textOffset(uint16_t record, int field) const;
  // The text of a field; the empty text for offset 0.
  const char* textAt(uint16_t record, int field) const;
  const ByteBuffer& texts() const { return texts_; }
  uint16_t textFieldCount() const { return text_fields_; }

  // Whether the texts buffer and every record's text offsets are sound.
  bool textsAreWellFormed() const;

 protected:
  // Adds the name and the given texts (null or empty: offset 0).  Answers
  // the record index, or 0xFFFF (nothing changed) when the name is present.
  // A failure while storing a text cuts the texts back and removes the
  // record (or, with keep_record, leaves it without texts) before it goes on.
  uint16_t addWithTexts(const char* name, const char* const* texts, int count, bool keep_record = false);
  // Appends a text with its NUL; 0 for a null or empty text.
  int32_t storeText(const char* text);
  void setTextOffset(uint16_t record, int field, int32_t offset);
  ByteBuffer& textsBuffer() { return texts_; }

 private:
  void startTexts();

  ByteBuffer texts_;
  uint16_t first_text_field_;
  uint16_t text_fields_;
};
