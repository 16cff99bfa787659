/*
 * Converts between nodes and lists of child numbers, and stores those lists. fromNode and resolve
 * must treat a front affix alike: one subtracts it, the other adds it back.
 */
#include "document/tree/node_path.h"

#include <algorithm>

#include "document/tree/doc_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/node_stream_checks.h"
#include "libnvlocal/object_stream.h"

namespace {
bool front_affix(const DocNode* node) {
  return node->firstChild() && node->firstChild()->nodeKind() == NodeKind::Affix;
}
}  // namespace

uint16_t NodePath::modeWord() const {
  // Three inline entries give 0x0008 | 3 = 0x000B.
  return isInline() ? static_cast<uint16_t>(kInlineFlag | count()) : 0;
}

void NodePath::insertEntries(uint32_t count, uint32_t index) {
  // An index beyond the end appends.
  if (index > entries_.size()) index = this->count();
  entries_.insert(entries_.begin() + index, count, 0);
}

void NodePath::removeEntries(uint32_t count, uint32_t index) {
  if (index >= entries_.size()) return;
  // Compared by subtraction, so a huge count cannot overflow; it removes everything from index on.
  if (count > entries_.size() - index) count = this->count() - index;
  entries_.erase(entries_.begin() + index, entries_.begin() + index + count);
}

void NodePath::fromIndices(const uint16_t* entries, uint32_t count) {
  entries_.assign(entries, entries + count);
}

void NodePath::fromIndices(const uint32_t* entries, uint32_t count) {
  entries_.assign(entries, entries + count);
}

// Fills the entries from the back while climbing to the root. The root itself, like null, gives an
// empty path.
void NodePath::fromNode(const DocNode* node) {
  entries_.clear();
  if (!node) return;
  entries_.resize(node->depth());
  uint32_t level = count();
  for (const DocNode* n = node; n->parent(); n = n->parent()) {
    uint32_t number = n->siblingIndex();
    // Behind a front affix, sibling 1 becomes entry 0. The affix itself also keeps 0, so its path
    // resolves to the node after it.
    if (front_affix(n->parent()) && number > 0) --number;
    entries_[--level] = number;
  }
}

// An empty path answers the root; a missing child on the way answers null.
DocNode* NodePath::resolve(DocNode* root) const {
  DocNode* n = root;
  for (uint32_t entry : entries_) {
    if (!n) return nullptr;
    uint32_t number = entry + (front_affix(n) ? 1u : 0u);
    n = n->childAt(number);
  }
  return n;
}

ObjectStream& NodePath::write(ObjectStream& stream) {
  stream.put(modeWord());
  stream.put(count());
  // Capped, because a plain cast would turn 65,536 into 0.
  for (uint32_t entry : entries_) stream.put(static_cast<uint16_t>(std::min<uint32_t>(entry, 0xFFFF)));
  return stream;
}

ObjectStream& NodePath::read(ObjectStream& stream) {
  read_u16(stream);  // the mode follows from the count
  uint32_t n = read_stored_length(stream, 2);
  entries_.assign(n, 0);
  for (uint32_t& entry : entries_) {
    uint16_t stored = 0;
    stream.get(&stored);
    entry = stored;
  }
  return stream;
}

uint32_t NodePath::streamSize(ObjectStream&) { return 2 + 4 + 2 * count(); }
