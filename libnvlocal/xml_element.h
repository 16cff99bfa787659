// An element of the XML tree: a tag name as written, attributes in the
// order written (duplicates kept), children, and two marks: closed (its own
// end tag was read; only then is an end tag printed) and character content
// (SCRIPT and STYLE, whose content is taken raw).
//
// Names and attribute names are compared ignoring the case of A to Z.
// Elements nest at most kMaxNesting deep when parsed: deeper start tags get
// no content of their own (what follows them stays with the enclosing
// element), so that reading, printing and deleting never recurse without
// bound.
#pragma once

#include <string>
#include <vector>

#include "libnvlocal/xml_node.h"

class XMLAttribute {
 public:
  XMLAttribute(std::string name, const char* value, char quote)
      : name_(std::move(name)), value_(value ? value : ""), quote_(quote), has_value_(value) {}

  const char* name() const { return name_.c_str(); }
  // Null when the attribute was written without "=".
  const char* value() const { return has_value_ ? value_.c_str() : nullptr; }
  // The quote it was read with, 0 when unquoted.
  char quote() const { return quote_; }
  bool hasValue() const { return has_value_; }

  void setValue(const char* value) {
    value_ = value ? value : "";
    has_value_ = value;
  }
  void write(std::string& out, bool buffer_form) const;

 private:
  std::string name_;
  std::string value_;
  char quote_;
  bool has_value_;
};

class XMLElement : public XMLNode {
 public:
  static constexpr int kMaxNesting = 1000;

  explicit XMLElement(const char* name);
  ~XMLElement() override;

  bool isElement() const override { return true; }
  void childRemoved(XMLNode* child) override;
  void setFirstChild(XMLNode* child) override;
  void writeMarkup(std::string& out, bool buffer_form) const override;
  // Parses the element's content up to its end tag, the end tag of an
  // ancestor, or the end of the text.
  void parse(const char*& cursor, int& counter) override;
  void extractText(std::string& out, bool collapse) const override;

  const char* name() const { return name_.c_str(); }
  bool closed() const { return closed_; }
  bool characterContent() const { return character_content_; }
  // The element's number in document order among the non-structural
  // elements of its parse (1 for the first); 0 for structural ones.
  int ordinal() const { return ordinal_; }
  bool nameIs(const char* name) const;

  // Attributes.
  const char* attributeValue(const char* name) const;
  const XMLAttribute* attributeAt(std::size_t index) const;
  std::size_t attributeCount() const { return attributes_.size(); }
  void setAttribute(const char* name, const char* value);
  bool removeAttribute(const char* name);
  // Whether the "class" attribute, read as a comma-separated list, holds the
  // name (ignoring case).
  bool hasClass(const char* class_name) const;

  // Children; each insertion takes over the node (detaching it first).
  XMLNode* childAt(std::size_t index) const;
  std::size_t childCount() const;
  XMLNode* lastChild() const;
  void appendChild(XMLNode* child);
  void insertAfter(XMLNode* child, XMLNode* after);
  void insertAt(XMLNode* child, std::size_t index);
  bool deleteChildAt(std::size_t index);

 protected:
  void setClosed(bool closed) { closed_ = closed; }
  void deleteChildren();

 private:
  void parseStartTag(const char*& cursor, int& counter);
  void parseAttributes(const char*& cursor);
  bool parseEndTag(const char*& cursor, int& counter);
  bool ancestorNamed(const char* name, std::size_t length) const;
  int depth() const;

  std::string name_;
  bool closed_ = false;
  bool character_content_ = false;
  std::vector<XMLAttribute> attributes_;
  int ordinal_ = 0;
};
