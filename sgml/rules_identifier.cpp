/*
 * Keeps the whole identity as one byte string in the same layout as the file, so storing it is a
 * plain copy with a length in front. The accessors work by position: numbers sit at fixed offsets,
 * texts are found by stepping over NULs. Incoming bytes are checked before they replace the block,
 * and an identifier without a block answers 0 and empty texts.
 */
#include "sgml/rules_identifier.h"

#include <cstring>

#include "libnvlocal/object_stream.h"
#include "sgml/rules_file_io.h"

RulesIdentifier::~RulesIdentifier() = default;

RulesIdentifier::RulesIdentifier(const uint32_t (&numbers)[5], const std::string& doc_type_name,
                                 const std::string& public_id, const std::string& system_id,
                                 const std::string& file_name) {
  block_.resize(kNumbersSize);
  for (int i = 0; i < 5; ++i) rules_io::storeLong(reinterpret_cast<unsigned char*>(block_.data()) + 4 * i, numbers[i]);
  for (const std::string* s : {&doc_type_name, &public_id, &system_id, &file_name}) {
    // Appending through c_str() cuts a text at an embedded NUL, which would otherwise count as an
    // extra text and shift those after it.
    block_.append(s->c_str());
    block_.push_back('\0');
  }
}

bool RulesIdentifier::isWellFormed(const std::string& block) {
  // The smallest block accepted has 24 bytes: the numbers and four empty texts. More than four
  // texts also pass.
  if (block.size() <= kNumbersSize || block.back() != '\0') return false;
  std::size_t texts = 0;
  for (std::size_t i = kNumbersSize; i < block.size(); ++i) texts += block[i] == '\0';
  return texts >= 4;
}

ObjectStream& RulesIdentifier::write(ObjectStream& stream) {
  stream.put(static_cast<unsigned long>(block_.size()));
  stream.putArray(block_.data(), static_cast<uint32_t>(block_.size()));
  return stream;
}

ObjectStream& RulesIdentifier::read(ObjectStream& stream) {
  uint32_t length = 0;
  if (!rules_io::readBlockLength(stream, length)) return stream;
  // The bytes go into a local string first, so a refused block leaves block_ untouched.
  std::string block(length, '\0');
  if (length) stream.getArray(block.data(), length);
  // An identifier that was never set is written as an empty block; it
  // reads back as the same empty identifier.
  if (length && !isWellFormed(block)) {
    rules_io::damaged(stream);
    return stream;
  }
  block_ = std::move(block);
  return stream;
}

uint32_t RulesIdentifier::number(Number n) const {
  if (block_.size() < kNumbersSize) return 0;
  return static_cast<uint32_t>(rules_io::loadLong(reinterpret_cast<const unsigned char*>(block_.data()) + 4 * n));
}

const char* RulesIdentifier::text(int n) const {
  if (block_.size() <= kNumbersSize) return "";
  std::size_t at = kNumbersSize;
  // Each step skips one text and its NUL. With type name "book" and an empty public identifier,
  // text 1 starts at 25 and text 2 at 26.
  for (int i = 0; i < n && at < block_.size(); ++i) at += std::strlen(block_.c_str() + at) + 1;
  return at < block_.size() ? block_.c_str() + at : "";
}

void RulesIdentifier::setFileName(const char* name) {
  if (!hasBlock()) return;
  // The file name comes last, so cutting here moves no other text. name must not point into
  // block_, which is shortened before name is copied.
  std::size_t at = static_cast<std::size_t>(fileName() - block_.c_str());
  if (at >= block_.size()) return;
  block_.resize(at);
  block_.append(name ? name : "");
  block_.push_back('\0');
}

bool RulesIdentifier::equals(const RulesIdentifier& other) const {
  // Relies on the enumerators running from 0 to 4 without gaps.
  for (int n = TimeStamp; n <= PECheckSum; ++n)
    if (number(static_cast<Number>(n)) != other.number(static_cast<Number>(n))) return false;
  return std::strcmp(docTypeName(), other.docTypeName()) == 0 && std::strcmp(publicId(), other.publicId()) == 0 &&
         std::strcmp(systemId(), other.systemId()) == 0;
}

bool RulesIdentifier::matchesIds(const char* doc_type_name, const char* public_id, const char* system_id) const {
  auto stem = [](const char* s) {
    std::string t = s ? s : "";
    // Without a "." find gives npos and the whole text is kept. "book.dtd" and "book.v2.dtd" both
    // become "book".
    return t.substr(0, t.find('.'));
  };
  return std::strcmp(docTypeName(), doc_type_name ? doc_type_name : "") == 0 &&
         std::strcmp(publicId(), public_id ? public_id : "") == 0 && stem(systemId()) == stem(system_id);
}
