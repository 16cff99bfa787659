// TextNode: a node whose content is a text in which every child stands as
// one NUL placeholder at the child's index.
//
// Invariant: text length == length(); each child's index is the offset of a
// NUL in the text, and the text holds exactly one NUL per child (so
// character data never holds NULs of its own).  Every structural operation
// of DocNode is overridden to keep the text in step with the children; the
// text operations below do the same for edits of the characters.
#pragma once

#include "document/tree/counted_string.h"
#include "document/tree/doc_node.h"

class TextNode : public DocNode {
 public:
  TextNode() = default;
  explicit TextNode(const char* text) : text_(text) {}
  TextNode(const TextNode& other) = default;

  const CountedString& text() const { return text_; }

  ObjectBase* clone() override { return new TextNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  int kind() const override { return static_cast<int>(NodeKind::Text); }
  uint32_t length() const override { return text_.length(); }
  bool hasText() const override { return true; }
  bool holdsCaret() const override { return true; }

  void wrapRange(DocNode* parent, uint32_t first, uint32_t last) override;
  void copyRangeFrom(DocNode* source, uint32_t first, uint32_t last) override;
  void moveRangeFrom(DocNode* source, uint32_t first, uint32_t last) override;
  void insertChild(DocNode* child, uint32_t position) override;
  void appendChild(DocNode* child, uint32_t position) override;
  void insertContentsOf(DocNode* source, uint32_t position) override;
  void joinWithPrevious() override;
  void unwrap() override;
  void deleteRange(uint32_t first, uint32_t last) override;
  void replaceRangeWith(uint32_t first, uint32_t last, DocNode* node) override;
  void splitAt(uint32_t position, DocNode* new_node) override;
  void replaceWith(DocNode* other) override;
  void swapWith(DocNode* other) override;
  void unlink() override;

  // Text operations.  The text handed over must hold no NUL of its own.
  virtual void adoptText(CountedString& string);
  virtual void appendText(const CountedString& string);
  virtual void setText(const CountedString& string);
  virtual void copyText(uint32_t first, uint32_t last, CountedString& out) const;
  virtual void cutText(uint32_t first, uint32_t last, CountedString& out);
  virtual void insertText(uint32_t position, const CountedString& string);
  virtual void appendTextAtEnd(const CountedString& string);
  virtual void replaceText(uint32_t first, uint32_t last, const CountedString& string);
  void insertPlaceholder(uint32_t position);
  // insertText for bytes outside a CountedString (an editing location's
  // and the builder's way in).
  void insertBytes(uint32_t position, const char* bytes, uint32_t length);

 protected:
  CountedString& mutableText() { return text_; }

 private:
  static TextNode* asText(DocNode* node) {
    return node && node->hasText() ? static_cast<TextNode*>(node) : nullptr;
  }

  CountedString text_;
};
