// EsisWriter: turns parser events into ESIS lines on a stream.
//
// Consecutive data (character data and SDATA/CDATA entity texts) is
// written as one "-" line, ended when another event follows, so that the
// output does not depend on how the parser cut its data into pieces.
// Escapes: "\\" for a backslash, "\n" for a record end, "\|" around SDATA
// text, "\#n;" for other control characters.
//
// The SGML declaration's APPINFO literal is one "#" line before anything
// else.  A NOTATION attribute's notation is defined ("p" public and "s"
// system identifier when it has them, then "N" name) before the first
// attribute line that names it, once per parse.
//
// Element and attribute definitions do not change while the instance is
// parsed (new ones may come): lines made from them are kept and reused.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

struct AttributeSpecList;

class EsisWriter {
 public:
  explicit EsisWriter(std::FILE* out) : out_(out) {}
  ~EsisWriter() { flush(); }
  void startElement(int element, const AttributeSpecList* attributes);
  void endElement(int element);
  void data(const char* text, int length);
  void sdata(const char* text, int length);
  void processingInstruction(const char* text);
  void conforming();
  // Writes the pending data line and everything buffered to the stream.
  void flush();
  // Writes the parser's APPINFO line the first time only; the host calls
  // it before every event.
  void appinfo() {
    if (!appinfoDone_) writeAppinfo();
  }

 private:
  // Output is collected in a block of this size and written when full.
  static constexpr std::size_t kBlock = 65536;
  // What an attribute's lines start with; the definitions do not change
  // while the instance is parsed.
  struct Label {
    std::string name;     // "A" and the attribute's name
    std::string implied;  // the whole line of an implied value
  };
  void writeAppinfo();
  void writeLine(char kind, int element);
  void defineNotation(const std::string& name);
  void escape(const char* text, std::size_t length);
  // Ends the open data line, if any.
  void flushData() {
    if (!dataOpen_) return;
    dataOpen_ = false;
    put('\n');
  }
  void openData();
  void put(char c) {
    if (used_ == kBlock) drain();
    block_[used_++] = c;
  }
  void put(const char* text, std::size_t length);
  void put(const std::string& text) { put(text.data(), text.size()); }
  void drain();
  const Label& attributeLabel(int index) {
    std::size_t at = static_cast<std::size_t>(index);
    if (at < labels_.size() && !labels_[at].name.empty()) return labels_[at];
    return makeLabel(index);
  }
  const Label& makeLabel(int index);
  std::vector<Label> labels_;  // by attribute definition
  // A start tag that specifies no attribute writes what the definitions
  // say, the same each time: kept by element, apart for a start without an
  // attribute list (every attribute implied).  Not for elements with
  // #CURRENT or NOTATION attributes, whose lines vary.
  struct StartLines {
    bool known = false, cacheable = false;
    std::string lines[2];  // [0] without a list, [1] with one
  };
  bool unspecified(const AttributeSpecList* attributes) const;
  void writeStart(int element, const AttributeSpecList* attributes);
  std::vector<StartLines> startLines_;
  std::vector<std::string> endLines_;  // ")" and the name, by element
  std::size_t drains_ = 0;  // blocks written so far
  std::FILE* out_;
  bool appinfoDone_ = false;
  bool dataOpen_ = false;  // a "-" line is open
  std::set<std::string> notationsDefined_;
  std::vector<char> block_ = std::vector<char>(kBlock);
  std::size_t used_ = 0;
};
