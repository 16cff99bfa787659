/*
 * Keeps a node's text in step with its chain of children: each child takes up one NUL byte in the
 * text, at the child's index. The DocNode base moves the links and these overrides make the
 * matching edit to the bytes. The order of the two matters, because the base call can change the
 * parent or index that the text edit needs. Where the other node has no text, its half of the edit
 * is skipped.
 */
#include "document/tree/text_node.h"

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

ObjectStream& TextNode::write(ObjectStream& stream) {
  DocNode::write(stream);
  return text_.write(stream);
}

ObjectStream& TextNode::read(ObjectStream& stream) {
  DocNode::read(stream);
  return text_.read(stream);
}

uint32_t TextNode::streamSize(ObjectStream& stream) {
  return DocNode::streamSize(stream) + text_.streamSize(stream);
}

// Length 1 on an empty literal inserts its terminating NUL, which is the placeholder byte.
void TextNode::insertPlaceholder(uint32_t position) { text_.insert(position, "", 1); }

void TextNode::wrapRange(DocNode* parent, uint32_t first, uint32_t last) {
  TextNode* p = asText(parent);
  // Room first: running out of memory then leaves both nodes as they were.
  if (p) text_.clear();
  if (p && !text_.makeRoomFor(last - first)) return;
  // The parent's text grows only for an empty range; otherwise one byte replaces at least one.
  if (p && first == last && !p->text_.makeRoomFor(p->text_.length() + 1)) return;
  DocNode::wrapRange(parent, first, last);
  if (!p) return;
  // Taken before the parent's range is overwritten. With "abcdef" and the range 2 to 4, this node
  // gets "cd" and the parent keeps "ab", a placeholder and "ef".
  text_.assign(p->text_.data() + first, last - first);
  p->text_.replace(first, last, "", 1);
}

// The children first: a failed copy then leaves the text untouched too.
void TextNode::copyRangeFrom(DocNode* source, uint32_t first, uint32_t last) {
  DocNode::copyRangeFrom(source, first, last);
  if (failure_pending()) return;
  if (TextNode* s = asText(source)) text_.insert(0, s->text_.data() + first, last - first);
}

void TextNode::moveRangeFrom(DocNode* source, uint32_t first, uint32_t last) {
  if (TextNode* s = asText(source)) {
    // Copied before the source erases it. Placeholders in the range travel along, matching the
    // children the base call moves.
    text_.insert(0, s->text_.data() + first, last - first);
    s->text_.erase(first, last);
  }
  DocNode::moveRangeFrom(source, first, last);
}

// Room for the placeholder first, as for every relinking edit below.
void TextNode::insertChild(DocNode* child, uint32_t position) {
  if (!text_.makeRoomFor(text_.length() + 1)) return;
  DocNode::insertChild(child, position);
  insertPlaceholder(position);
}

void TextNode::appendChild(DocNode* child, uint32_t position) {
  if (!text_.makeRoomFor(text_.length() + 1)) return;
  DocNode::appendChild(child, position);
  insertPlaceholder(position);
}

void TextNode::insertContentsOf(DocNode* source, uint32_t position) {
  TextNode* s = asText(source);
  if (s) text_.insert(position, s->text_.data(), s->text_.length());
  DocNode::insertContentsOf(source, position);
  // Cleared last: the bytes, placeholders included, are already in this node's text.
  if (s) s->text_.clear();
}

void TextNode::joinWithPrevious() {
  DocNode* p = previous();
  if (!p) return;
  if (TextNode* pt = asText(p); pt && !pt->text_.makeRoomFor(pt->text_.length() + text_.length())) return;
  // Parent and index are saved now because the base call takes this node out of the chain. With
  // "ab" before and "cd" here at index 5, the previous node ends as "abcd" and the parent loses
  // byte 5.
  DocNode* parent = this->parent();
  uint32_t at = index();
  DocNode::joinWithPrevious();
  if (TextNode* pt = asText(p)) pt->text_.append(text_.data(), text_.length());
  text_.clear();
  // This node's own placeholder goes (it is out of the chain already).
  if (parent && parent->hasText()) parent->deleteRange(at, at + 1);
}

void TextNode::unwrap() {
  DocNode* parent = this->parent();
  if (!parent) return;
  // Done while index() still names this node's place: "xy" inside "a", placeholder, "b" makes the
  // parent "axyb".
  if (TextNode* p = asText(parent)) p->text_.replace(index(), index() + 1, text_.data(), text_.length());
  DocNode::unwrap();
  text_.clear();
}

void TextNode::deleteRange(uint32_t first, uint32_t last) {
  DocNode::deleteRange(first, last);
  text_.erase(first, last);
}

void TextNode::replaceRangeWith(uint32_t first, uint32_t last, DocNode* node) {
  DocNode::replaceRangeWith(first, last, node);
  // The whole range shrinks to the new node's one placeholder; an empty range grows the text by
  // one byte.
  text_.replace(first, last, "", 1);
}

// Room first in both nodes that grow: running out of memory then leaves
// the tree as it was.
void TextNode::splitAt(uint32_t position, DocNode* new_node) {
  // A position at or past the end moves no text, so the new node needs no extra room.
  uint32_t tail = position < text_.length() ? text_.length() - position : 0;
  TextNode* n = asText(new_node);
  TextNode* p = asText(parent());
  if (n && !n->text_.makeRoomFor(n->text_.length() + tail)) return;
  if (p && !p->text_.makeRoomFor(p->text_.length() + 1)) return;
  DocNode::splitAt(position, new_node);
  // The new node stands right after this one, so its placeholder does too.
  if (p) p->insertPlaceholder(index() + 1);
  if (position > text_.length()) position = text_.length();
  // Splitting "hello" at 2 leaves "he" here and puts "llo" in front of any text the new node
  // already had.
  if (n) n->text_.insert(0, text_.data() + position, text_.length() - position);
  text_.erase(position, text_.length());
}

void TextNode::replaceWith(DocNode* other) {
  DocNode::replaceWith(other);
  if (TextNode* o = asText(other)) {
    // After the swap this node holds the other's old text, which the next line drops.
    o->text_.swap(text_);
    text_.clear();
  }
}

void TextNode::swapWith(DocNode* other) {
  DocNode::swapWith(other);
  if (TextNode* o = asText(other)) o->text_.swap(text_);
}

void TextNode::unlink() {
  // Comes before the base call, while the parent and index are still known.
  if (TextNode* p = asText(parent())) p->text_.erase(index(), index() + 1);
  DocNode::unlink();
}

void TextNode::adoptText(CountedString& string) { text_.takeFrom(string); }

void TextNode::appendText(const CountedString& string) {
  text_.append(string.data(), string.length());
}

void TextNode::setText(const CountedString& string) {
  // The base version is called directly: it handles the children, and the assign below replaces
  // all the text anyway.
  DocNode::deleteRange(0, length());
  text_.assign(string.data(), string.length());
}

void TextNode::copyText(uint32_t first, uint32_t last, CountedString& out) const {
  if (last > text_.length()) last = text_.length();
  // Clamped after last, so a range beyond the end comes out empty: 7 to 10 in five bytes becomes 5
  // to 5.
  if (first > last) first = last;
  out.assign(text_.data() + first, last - first);
}

void TextNode::cutText(uint32_t first, uint32_t last, CountedString& out) {
  copyText(first, last, out);
  deleteRange(first, last);
}

void TextNode::insertText(uint32_t position, const CountedString& string) {
  insertBytes(position, string.data(), string.length());
}

void TextNode::insertBytes(uint32_t position, const char* bytes, uint32_t length) {
  if (position > text_.length()) position = text_.length();
  // Every child stands inside the text, so none follows its end: appending
  // needs no walk along the children.
  if (position < text_.length()) shiftChain(childAtOrAfter(position), length);
  text_.insert(position, bytes, length);
}

void TextNode::appendTextAtEnd(const CountedString& string) { insertText(length(), string); }

void TextNode::replaceText(uint32_t first, uint32_t last, const CountedString& string) {
  if (last > text_.length()) last = text_.length();
  if (first > last) first = last;
  DocNode::deleteRange(first, last);
  text_.replace(first, last, string.data(), string.length());
  // The base deletion has already closed the gap, so the children after it move by the full new
  // length. Replacing 1 to 3 with four bytes takes a child at 5 to 3, then to 7.
  shiftChain(childAtOrAfter(first), string.length());
}
