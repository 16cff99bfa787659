// A markup declaration, comment, processing instruction or stray end tag in
// the XML tree, kept as its text between "<" and ">" and printed back as it
// was read.
#pragma once

#include <string>

#include "libnvlocal/xml_node.h"

class XMLMarkup : public XMLNode {
 public:
  XMLMarkup() = default;
  explicit XMLMarkup(const char* text) : text_(text ? text : "") {}

  bool isMarkup() const override { return true; }
  void writeMarkup(std::string& out, bool buffer_form) const override;
  // Cursor at "<": reads to the next ">" (a "--" starts a comment that runs
  // to the next "--", inside which ">" does not end the declaration).
  void parse(const char*& cursor, int& counter) override;

  const char* text() const { return text_.c_str(); }

 private:
  std::string text_;
};
