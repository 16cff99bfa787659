// Document: the stored form (see document.h) and the reading of a saved
// document's element rules.
#include "document/model/document.h"

#include <cstring>

#include "document/tree/doc_root_node.h"
#include "document/tree/node_tree_stream.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/object_stream_codec.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_file_io.h"

namespace {

// The writer puts this many zero words at the end of the stored form and the reader takes the same
// number off, so both must change together with the fixed sum in streamSize.
constexpr int kReservedWords = 10;
constexpr int32_t kValidatedFlag = 1;
constexpr int32_t kDocTypeFlag = 2;

// An empty rule set, made once and shared, for a document whose elementRules() is null. The stored
// form then still opens with a rules block, which the reader skips without asking.
const EditableRules& no_rules() {
  static const EditableRules rules;
  return rules;
}

// Stores a 32-bit count and then the characters with no terminator: "abc" takes 7 bytes. Absent
// text has the count -1, empty text the count 0, and neither has bytes after it.
void write_text(ObjectStream& stream, const std::optional<std::string>& text) {
  stream.put(static_cast<int32_t>(text ? text->size() : -1));
  if (text && !text->empty()) stream.putArray(text->data(), static_cast<uint32_t>(text->size()));
}

// A count below 1 gives no text, so absent and empty text read back alike.
std::optional<std::string> read_text(ObjectStream& stream) {
  int32_t n = -1;
  stream.get(&n);
  if (n < 1) return std::nullopt;
  // The count comes from the stream, so it is checked against what the stream still holds before a
  // string of that size is allocated.
  if (!stream.checkAvailable(static_cast<uint64_t>(n))) return std::nullopt;
  std::string text(static_cast<size_t>(n), '\0');
  stream.getArray(text.data(), static_cast<uint32_t>(n));
  return text;
}

// Must match write_text byte for byte; absent text still costs the 4 bytes of its count.
uint32_t text_size(const std::optional<std::string>& text) {
  return 4 + static_cast<uint32_t>(text ? text->size() : 0);
}

// Skips a block that starts with its own 32-bit length.
void skip_block(ObjectStream& stream) {
  // The length does not include its own 4 bytes: after reading n, the stream moves on by exactly
  // n.
  uint32_t n = 0;
  stream.get(&n);
  if (stream.checkAvailable(n)) stream.seekRelative(n);
}

}  // namespace

// The order of the parts is the format: read takes them off in the same order, and streamSize adds
// up the same parts.
ObjectStream& Document::write(ObjectStream& stream) {
  const EditableRules* rules = elementRules();
  (rules ? *rules : no_rules()).writeToDocument(stream);
  // The declaration goes out behind its length so that read can pass over it with skip_block.
  stream.put(static_cast<uint32_t>(declaration_.streamSize()));
  declaration_.writeTo(stream);
  entities_.write(stream);
  parameters_.write(stream);
  notations_.write(stream);
  write_subtree(root_, stream, formatCodec_);
  // The document type name decides for all three texts: without it, the public and system
  // identifiers are not stored either.
  int32_t flags = (validated_ ? kValidatedFlag : 0) | (docTypeName_ ? kDocTypeFlag : 0);
  stream.put(flags);
  if (docTypeName_) {
    write_text(stream, docTypeName_);
    write_text(stream, publicId_);
    write_text(stream, systemId_);
  }
  stream.put(static_cast<int32_t>(checkingMode()));
  for (int i = 0; i < kReservedWords; ++i) stream.put(static_cast<int32_t>(0));
  return stream;
}

// The tables and the tree of a saved document; the element rules part and
// the declaration record are skipped (the document keeps its own).
ObjectStream& Document::read(ObjectStream& stream) {
  skip_block(stream);
  skip_block(stream);
  entities_.read(stream);
  if (rules_) entities_.attachEntitySets(&rules_->entitySets(), rules_->entitySets().parent());
  parameters_.read(stream);
  notations_.read(stream);
  // The tree is read only after the tables came through without a failure.
  if (failure_pending()) return stream;
  read_subtree(root_, stream, formatCodec_);
  if (failure_pending()) return stream;
  int32_t flags = 0;
  stream.get(&flags);
  validated_ = (flags & kValidatedFlag) ? 1 : 0;
  if (flags & kDocTypeFlag) {
    docTypeName_ = read_text(stream);
    publicId_ = read_text(stream);
    systemId_ = read_text(stream);
  }
  int32_t mode = 0;
  stream.get(&mode);
  // Modes 0 to 2 are accepted; another value marks the stream as damaged before it can reach the
  // checker.
  if (mode < 0 || mode > 2) {
    rules_io::damaged(stream);
    return stream;
  }
  // A saved validating mode is an interrupted validation: checking is on.
  checker_.restoreStoredMode(mode);
  for (int i = 0; i < kReservedWords; ++i) {
    int32_t reserved = 0;
    stream.get(&reserved);
  }
  return stream;
}

uint32_t Document::streamSize(ObjectStream& stream) {
  const EditableRules* rules = elementRules();
  uint32_t size = (rules ? *rules : no_rules()).documentStreamSize();
  size += static_cast<uint32_t>(declaration_.streamSize());
  size += entities_.streamSize(stream) + parameters_.streamSize(stream) + notations_.streamSize(stream);
  size += subtree_stream_size(root_, stream);
  // The format values the codec writes after the tree, one per node; a
  // node without one is stored as the codec's one "none" byte.
  if (formatCodec_)
    for (DocNode* n = root_; n; n = n->nextInTreeWithin(root_))
      size += n->formatValue() ? formatCodec_->streamSize(*n->formatValue(), stream) : 1;
  // The fixed words: 4 bytes each for the declaration's length, the flags and the checking mode,
  // and 40 for the ten reserved words.
  size += 52;
  if (docTypeName_) size += text_size(docTypeName_) + text_size(publicId_) + text_size(systemId_);
  return size;
}

// Passes over the start of the stream twice: once to load the rules block into storedRules_, then
// from the same position again through read, which skips that block.
void Document::readStoredRules(ObjectStream& stream) {
  int64_t start = stream.tell();
  uint32_t length = 0;
  stream.get(&length);
  auto stored = std::make_unique<EditableRules>();
  stored->readFromDocument(stream);
  if (failure_pending()) return;
  storedRules_ = std::move(stored);
  stream.seek(start);
  read(stream);
  if (failure_pending()) return;
  // Copied before the steps below tie the live tables to rules_, so later changes to entities_ do
  // not show in this copy.
  storedEntities_ = std::make_unique<EntityTable>(entities_);
  if (!rules_) return;
  entities_.setEntitySets(&rules_->entitySets(), rules_->entitySets().parent());
  parameters_.setFallback(&rules_->parameterEntities());
  notations_.importFromRules(*rules_);
}
