// SgmlDeclaration: the SGML declaration as a compiled rules file keeps it:
// the record, its string space, and the declaration's text as it stood in
// the document type definition (may be absent).
//
// The default instance (`SgmlDeclaration::defaultInstance()`, strict
// quantities) is built once; a copy of it shares its record and strings.
// Stored form: a 32-byte header {offset of the record block, offset of the
// string block, 24 zero bytes}, the record block {274, record}, the string
// block {used length, bytes}; offsets are positions in the stream.  The
// stored size is the string space's used length plus 314.  The stored text
// is written apart: its 32-bit length, then its bytes.
//
// The same forms go over an object stream (writeTo, readFrom, ...), where
// offsets are absolute stream positions.  Reading from a stream treats the
// bytes as outside data: blocks must lie inside the stream, the record
// block must be exactly 274 bytes, the string space must end in a NUL and
// every string offset of the record must lie inside it; otherwise the
// read raises the stream's read failure or the file-format failure and the
// holder is unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libnvlocal/script_obj.h"
#include "sgml/sgml_declaration_record.h"
#include "sgml/string_space.h"

class ByteReader;
class ByteWriter;
class ObjectStream;

class SgmlDeclaration : public ObjectBase {
 public:
  SgmlDeclaration();
  SgmlDeclaration(const SgmlDeclaration& other) = default;
  ~SgmlDeclaration() override;

  static const SgmlDeclaration& defaultInstance();

  // A new empty holder.
  ObjectBase* clone() override;

  void write(ByteWriter& out) const;
  // False (and the holder unchanged) when the stored form is malformed.
  bool read(ByteReader& in);
  long streamSize() const { return static_cast<long>(strings().usedLength()) + 314; }

  void writeText(ByteWriter& out) const;
  bool readText(ByteReader& in);

  // Over an object stream (see the header comment); writeTo and
  // writeTextTo answer the position they wrote at.
  std::int64_t writeTo(ObjectStream& out) const;
  void readFrom(ObjectStream& in);
  std::int64_t writeTextTo(ObjectStream& out) const;
  void readTextFrom(ObjectStream& in);
  // Whether every string offset of the record lies inside the strings.
  static bool offsetsInside(const SgmlDeclRecord& record, const StringSpace& strings);

  const SgmlDeclRecord& record() const { return *record_; }
  const StringSpace& strings() const { return *strings_; }
  void setDeclaration(const SgmlDeclRecord& record, const StringSpace& strings);
  const std::string* text() const { return text_.get(); }
  void setText(std::string text) { text_ = std::make_shared<std::string>(std::move(text)); }

 private:
  std::shared_ptr<SgmlDeclRecord> record_;
  std::shared_ptr<StringSpace> strings_;
  std::shared_ptr<std::string> text_;
};
