/*
 * Holds a declaration's record, string space and optional text behind shared pointers, and moves
 * them to and from byte images and object streams. Both writing routes lay down a zeroed header,
 * then the record block and the string block, and go back to fill in the two offsets. Both reading
 * routes work on copies and hand them to setDeclaration at the end, so a refused read leaves the
 * holder as it was. The text travels apart from these blocks and needs its own calls.
 */
#include "sgml/sgml_declaration.h"

#include "sgml/byte_order.h"

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "sgml/rules_file_io.h"

namespace {
constexpr std::uint32_t kHeaderSize = 32;
}  // namespace

// The record and the string space exist from the start, so record() and strings() dereference
// without a test. The text pointer stays null until a text is set.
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

// Makes new objects instead of writing through the pointers, because copies of a holder share
// them: changing a copy of defaultInstance() here leaves the default alone. The text is not
// touched.
void SgmlDeclaration::setDeclaration(const SgmlDeclRecord& record, const StringSpace& strings) {
  record_ = std::make_shared<SgmlDeclRecord>(record);
  strings_ = std::make_shared<StringSpace>(strings);
}

void SgmlDeclaration::write(ByteWriter& out) const {
  std::size_t header = out.position();
  // The offsets are not known yet, so zeros hold their place. With the header at 0, the record's
  // length word lands at 32, the record at 36 and the string block at 36 + 274 = 310; the header
  // then receives 32 and 310.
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
  // Offset 0 stands for an absent block, and the copy of the holder's current record is kept.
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

// The length is held against the remaining bytes before the string is allocated. Length 0 gives an
// empty text here, where readTextFrom makes the text absent.
bool SgmlDeclaration::readText(ByteReader& in) {
  std::uint32_t length = in.u32();
  if (!in.ok() || length > in.remaining()) return false;
  std::string text(length, '\0');
  if (!in.bytes(text.data(), length)) return false;
  setText(std::move(text));
  return true;
}

bool SgmlDeclaration::offsetsInside(const SgmlDeclRecord& r, const StringSpace& strings) {
  for (std::uint32_t offset : {r.lcnmstrt, r.ucnmstrt, r.lcnmchar, r.ucnmchar})
    if (!strings.contains(offset)) return false;
  // A negative count must be refused before the cast below, which would turn -1 into 4294967295.
  // With a count of 0 firstDelimiter is not looked at.
  if (r.delimiterCount < 0) return false;
  return r.delimiterCount == 0 ||
         strings.holdsStrings(r.firstDelimiter, static_cast<std::uint32_t>(r.delimiterCount));
}

std::int64_t SgmlDeclaration::writeTo(ObjectStream& out) const {
  std::int64_t header = out.tell();
  char zeros[kHeaderSize] = {};
  out.putArray(zeros, kHeaderSize);
  std::int64_t recordBlock = out.tell();
  ByteWriter image;
  record_->encode(image);
  out.put(static_cast<unsigned long>(SgmlDeclRecord::kStoredSize));
  out.putArray(image.data().data(), static_cast<std::uint32_t>(image.data().size()));
  std::int64_t stringBlock = out.tell();
  strings_->write(out);
  out.seek(header);
  out.put(static_cast<long>(recordBlock));
  out.put(static_cast<long>(stringBlock));
  // The position stands just after the two offsets, so without this the next write would overwrite
  // the blocks.
  out.seekEnd();
  return header;
}

void SgmlDeclaration::readFrom(ObjectStream& in) {
  if (!in.checkAvailable(kHeaderSize)) return;
  long recordBlock = 0;
  long stringBlock = 0;
  in.get(&recordBlock);
  in.get(&stringBlock);
  SgmlDeclRecord record = *record_;
  StringSpace strings = *strings_;
  if (recordBlock != 0) {
    std::uint32_t length = 0;
    if (!rules_io::seekInside(in, recordBlock, 4) || !rules_io::readBlockLength(in, length)) return;
    // Only the exact size passes, which also bounds the allocation below and gives decode all the
    // bytes it asks for.
    if (length != SgmlDeclRecord::kStoredSize) {
      rules_io::damaged(in);
      return;
    }
    std::string image(length, '\0');
    in.getArray(image.data(), length);
    ByteReader reader(image);
    record.decode(reader);
  }
  if (stringBlock != 0) {
    if (!rules_io::seekInside(in, stringBlock, 4)) return;
    strings.read(in);
  }
  // Stream reads report trouble as a pending failure, not a result, so it is asked for before the
  // copies are examined and committed.
  if (failure_pending()) return;
  if (!offsetsInside(record, strings)) {
    rules_io::damaged(in);
    return;
  }
  setDeclaration(record, strings);
}

std::int64_t SgmlDeclaration::writeTextTo(ObjectStream& out) const {
  std::int64_t position = out.tell();
  std::uint32_t length = text_ ? static_cast<std::uint32_t>(text_->size()) : 0;
  out.put(static_cast<unsigned long>(length));
  if (length) out.putArray(text_->data(), length);
  return position;
}

void SgmlDeclaration::readTextFrom(ObjectStream& in) {
  std::uint32_t length = 0;
  if (!rules_io::readBlockLength(in, length)) return;
  std::string text(length, '\0');
  if (length) in.getArray(text.data(), length);
  if (length == 0) {
    text_.reset();
    return;
  }
  setText(std::move(text));
}
