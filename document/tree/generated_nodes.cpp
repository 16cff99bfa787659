/*
 * Implements affix nodes, which hold a text and stand before or after the content of their parent.
 * Through adjustLocation an affix moves a location off itself, and it streams its side and text.
 * Absent and empty text are kept apart by hasText_, both in memory and in the stream.
 */
#include "document/tree/generated_nodes.h"

#include "document/tree/node_stream_checks.h"
#include "libnvlocal/object_stream.h"

bool GeneratedNode::adjustLocation(uint32_t&, uint32_t&) const { return true; }

AffixNode::AffixNode(bool prefix, const char* text) : prefix_(prefix) { setText(text); }

AffixNode::AffixNode(const AffixNode& other) : GeneratedNode(other), prefix_(other.prefix_) {
  setText(other.text());
}

void AffixNode::setText(const char* text) {
  hasText_ = text != nullptr;
  text_.assign(text ? text : "");
}

// A caret never stands inside an affix: a prefix pushes the location
// behind it, a suffix pulls it in front of it.
bool AffixNode::adjustLocation(uint32_t& start, uint32_t& end) const {
  // A prefix at index 0 turns the caret 0 into 1 and the range 0 to 3 into 1 to 3. A suffix at 4
  // turns the caret 5 into 4 and the range 2 to 5 into 2 to 4.
  uint32_t i = index();
  bool caret = start == end;
  uint32_t s = start, e = end;
  if (prefix_ && i >= s) {
    s = i + 1;
    if (caret) e = i + 1;
  } else if (!prefix_ && i < e) {
    e = i;
    if (caret) s = i;
  }
  bool unchanged = s == start && e == end;
  start = s;
  end = e;
  return unchanged;
}

ObjectStream& AffixNode::write(ObjectStream& stream) {
  DocNode::write(stream);
  stream.put(static_cast<uint8_t>(prefix_));
  stream.put(static_cast<uint8_t>(hasText_));
  if (!hasText_) return stream;
  stream.put(static_cast<uint32_t>(text_.size()));
  stream.putArray(text_.c_str(), static_cast<uint32_t>(text_.size() + 1));
  return stream;
}

ObjectStream& AffixNode::read(ObjectStream& stream) {
  DocNode::read(stream);
  prefix_ = read_u8(stream) != 0;
  bool has_text = read_u8(stream) != 0;
  // Cleared first, so an early return leaves an affix without text.
  setText(nullptr);
  if (!has_text) return stream;
  uint32_t n = read_u32(stream);
  if (!node_stream_has(stream, static_cast<uint64_t>(n) + 1)) return stream;
  std::string bytes(n + 1, '\0');
  stream.getArray(bytes.data(), n + 1);
  // The first NUL must be the closing one, so a missing terminator and a NUL inside the text are
  // both refused.
  if (bytes.find('\0') != n) {
    raise_damaged_node_stream(stream);
    return stream;
  }
  bytes.pop_back();
  text_ = std::move(bytes);
  hasText_ = true;
  return stream;
}

uint32_t AffixNode::streamSize(ObjectStream& stream) {
  uint32_t size = DocNode::streamSize(stream) + 2;
  if (hasText_) size += 4 + static_cast<uint32_t>(text_.size() + 1);
  return size;
}

bool node_has_opening_affix(const DocNode* node) {
  DocNode* first = node->firstChild();
  return first && first->nodeKind() == NodeKind::Affix && static_cast<AffixNode*>(first)->isPrefix();
}
