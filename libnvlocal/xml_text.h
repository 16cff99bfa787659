// A run of character data in the XML tree: entity references decoded when
// read and encoded when printed, except under an element with character
// content (SCRIPT, STYLE), whose text is kept and printed raw.
#pragma once

#include <string>

#include "libnvlocal/xml_node.h"

class XMLText : public XMLNode {
 public:
  XMLText() = default;
  explicit XMLText(const char* text) : text_(text ? text : "") {}

  bool isText() const override { return true; }
  void writeMarkup(std::string& out, bool buffer_form) const override;
  // Reads up to the next start tag, end tag, "<!" or "<?" (raw mode: up to
  // the next "</"), decoding references outside raw mode.
  void parse(const char*& cursor, int& counter) override;
  void extractText(std::string& out, bool collapse) const override;

  const char* text() const { return text_.c_str(); }
  void setText(const char* text) { text_ = text ? text : ""; }

 private:
  bool rawMode() const;
  std::string text_;
};
