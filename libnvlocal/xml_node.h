// The light tree of the XML helper classes: a forgiving reader and writer of
// HTML-like markup, independent of the SGML parser and of any rules.
//
// Invariants:
//  - A node has at most one parent; siblings form a doubly linked list whose
//    first element is the parent's first child.  Only elements have
//    children.
//  - A node owns its children, its text or name, its attributes and its
//    user data.  Deleting a node (destroy(), or delete) releases its user
//    data and detaches it first, so a node can be deleted from anywhere in
//    a tree.
//  - Nodes built by the parser are complete when the parse returns; the
//    parser keeps no state between calls.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class XMLElement;

// An optional object a node owns and releases with itself.
class XMLUserData {
 public:
  virtual ~XMLUserData() = default;
};

class XMLNode {
 public:
  XMLNode() = default;
  XMLNode(const XMLNode&) = delete;
  XMLNode& operator=(const XMLNode&) = delete;
  virtual ~XMLNode();

  // Releases the user data, detaches the node and deletes it.
  virtual void destroy();

  virtual bool isElement() const { return false; }
  virtual bool isMarkup() const { return false; }
  virtual bool isText() const { return false; }

  // Unlinks the node from its siblings and its parent (moving the parent's
  // first child on when needed, then telling the parent).
  virtual void detach();
  virtual void childRemoved(XMLNode* /*child*/) {}
  virtual void setFirstChild(XMLNode* /*child*/) {}

  // Writes the node's markup: to a file (each CR LF pair and each lone CR
  // written as one newline), or into a buffer of `room` bytes including the
  // terminating NUL, answering the characters written or -1 when the room
  // is too small.
  void print(std::FILE* out) const;
  int printTo(char* buffer, int room) const;
  // The markup as print writes it (buffer_form: as printTo writes it).
  virtual void writeMarkup(std::string& out, bool buffer_form) const = 0;

  // Reads the node from the cursor, which moves past what was read; the
  // counter numbers the elements of one parse (see XMLElement::ordinal).
  virtual void parse(const char*& cursor, int& counter) = 0;

  // Appends the node's character data; collapse writes each run of white
  // space as one blank.
  virtual void extractText(std::string& /*out*/, bool /*collapse*/) const {}

  XMLNode* next() const { return next_; }
  XMLNode* previous() const { return previous_; }
  XMLElement* parent() const { return parent_; }
  XMLNode* firstChild() const { return first_child_; }

  XMLUserData* userData() const { return user_data_.get(); }
  void setUserData(std::unique_ptr<XMLUserData> data) { user_data_ = std::move(data); }

 protected:
  friend class XMLElement;
  XMLNode* next_ = nullptr;
  XMLNode* previous_ = nullptr;
  XMLElement* parent_ = nullptr;
  XMLNode* first_child_ = nullptr;  // elements only
  std::unique_ptr<XMLUserData> user_data_;
};

// Writes text to a file with each CR LF pair and each lone CR as one newline.
void put_text_lf(std::FILE* out, const char* text);
