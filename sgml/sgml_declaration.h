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
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libnvlocal/script_obj.h"
#include "sgml/sgml_declaration_record.h"
#include "sgml/string_space.h"

class ByteReader;
class ByteWriter;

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
