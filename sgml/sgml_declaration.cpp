#include "sgml/sgml_declaration.h"

#include "sgml/byte_order.h"

namespace {
constexpr std::uint32_t kHeaderSize = 32;
}  // namespace

SgmlDeclaration::SgmlDeclaration()
    : record_(std::make_shared<SgmlDeclRecord>()), strings_(std::make_shared<StringSpace>()) {}

SgmlDeclaration::~SgmlDeclaration() = default;

const SgmlDeclaration& SgmlDeclaration::defaultInstance() {
  static const SgmlDeclaration instance = [] {
    SgmlDeclaration d;
    d.setDeclaration(SgmlDeclRecord::makeDefault(true), StringSpace());
    return d;
  }();
  return instance;
}

ObjectBase* SgmlDeclaration::clone() { return new SgmlDeclaration(); }

void SgmlDeclaration::setDeclaration(const SgmlDeclRecord& record, const StringSpace& strings) {
  record_ = std::make_shared<SgmlDeclRecord>(record);
  strings_ = std::make_shared<StringSpace>(strings);
}

void SgmlDeclaration::write(ByteWriter& out) const {
  std::size_t header = out.position();
  out.zeros(kHeaderSize);
  std::size_t recordBlock = out.position();
  out.u32(SgmlDeclRecord::kStoredSize);
  record_->encode(out);
  std::size_t stringBlock = out.position();
  strings_->write(out);
  out.patchU32(header, static_cast<std::uint32_t>(recordBlock));
  out.patchU32(header + 4, static_cast<std::uint32_t>(stringBlock));
}

bool SgmlDeclaration::read(ByteReader& in) {
  std::uint32_t recordBlock = in.u32();
  std::uint32_t stringBlock = in.u32();
  in.skip(kHeaderSize - 8);
  if (!in.ok()) return false;
  SgmlDeclRecord record = *record_;
  StringSpace strings = *strings_;
  if (recordBlock != 0) {
    if (!in.seek(recordBlock) || in.u32() != SgmlDeclRecord::kStoredSize || !record.decode(in)) return false;
  }
  if (stringBlock != 0) {
    if (!in.seek(stringBlock) || !strings.read(in)) return false;
  }
  setDeclaration(record, strings);
  return true;
}

void SgmlDeclaration::writeText(ByteWriter& out) const {
  std::uint32_t length = text_ ? static_cast<std::uint32_t>(text_->size()) : 0;
  out.u32(length);
  if (length) out.bytes(text_->data(), length);
}

bool SgmlDeclaration::readText(ByteReader& in) {
  std::uint32_t length = in.u32();
  if (!in.ok() || length > in.remaining()) return false;
  std::string text(length, '\0');
  if (!in.bytes(text.data(), length)) return false;
  setText(std::move(text));
  return true;
}
