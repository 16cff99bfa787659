// EsisWriter: turns parser events into ESIS lines on a stream.
//
// Consecutive data (character data and SDATA/CDATA entity texts) is
// written as one "-" line, ended when another event follows, so that the
// output does not depend on how the parser cut its data into pieces.
// Escapes: "\\" for a backslash, "\n" for a record end, "\|" around SDATA
// text, "\" and three octal digits for other control characters.
//
// The SGML declaration's APPINFO literal is one "#" line before anything
// else.  A NOTATION attribute's notation is defined ("p" public and "s"
// system identifier when it has them, then "N" name) before the first
// attribute line that names it, once per parse.
//
// Element and attribute definitions do not change while the instance is
// parsed (new ones may come): lines made from them are kept and reused.
//
// Output goes into a block that is written out when the next piece would
// not fit.  The block has kSlack bytes beyond its end, so that the escape
// loop may store whole words past the end of what it keeps.  Kept lines
// are texts in one store with kSlack bytes of padding after the last, so
// that they are copied in fixed steps of kSlack bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sgml/attribute_spec_list.h"

struct AttributeDefinition;

class EsisWriter {
 public:
  explicit EsisWriter(std::FILE* out) : out_(out) {}
  EsisWriter(const EsisWriter&) = delete;
  EsisWriter& operator=(const EsisWriter&) = delete;
  ~EsisWriter() { flush(); }
  void startElement(int element, const AttributeSpecList* attributes) {
    lead();
    std::size_t at = static_cast<std::size_t>(element);
    if (at < elementLines_.size() && unspecified(attributes)) {
      Line line = elementLines_[at].start[attributes ? 1 : 0];
      if (line.length != 0) return putShort(line);
    }
    startElementSlow(element, attributes);
  }
  void endElement(int element) {
    lead();
    std::size_t at = static_cast<std::size_t>(element);
    if (at < elementLines_.size() && elementLines_[at].end.length != 0) return putShort(elementLines_[at].end);
    endElementSlow(element);
  }
  void data(const char* text, int length);
  void sdata(const char* text, int length);
  void processingInstruction(const char* text);
  void conforming();
  // Writes the pending data line and everything buffered to the stream.
  void flush();
  // Writes the parser's APPINFO line unless it is written; every event
  // does so first, the host need only call it before the end of the parse.
  void appinfo() {
    if (lead_ == Lead::kAppinfo) writeAppinfo();
  }

 private:
  // Output is collected in a block of this size and written when full.
  static constexpr std::size_t kBlock = 65536;
  static constexpr std::size_t kSlack = 32;
  // One character escapes to at most this many ("\037").
  static constexpr std::size_t kMaxEscape = 4;
  // Escaping works through text in pieces of at most this many characters.
  static constexpr std::size_t kPiece = kBlock / kMaxEscape - 1;
  // What the next line must be preceded by.
  enum class Lead : std::uint8_t {
    kAppinfo,   // the APPINFO line, not yet written
    kDataLine,  // the end of the open "-" line
    kNothing,
  };
  // A kept line: its place in keptText_; length 0 when none is kept.
  struct alignas(8) Line {
    std::uint32_t offset = 0, length = 0;
  };
  Line keep(std::string_view text);
  // What was written since `mark`, kept, when no block went out meanwhile
  // (`drains`: drains_ at the mark); else none.
  Line keepSince(const char* mark, std::size_t drains) {
    if (drains_ != drains) return Line{};
    return keep(std::string_view(mark, static_cast<std::size_t>(next_ - mark)));
  }
  void put(Line line) {
    if (line.length > kBlock) return putLong(keptText_.data() + line.offset, line.length);
    putShort(line);
  }
  // A line no longer than kBlock.
  void putShort(Line line) {
    char* out = reserve(line.length);
    const char* from = keptText_.data() + line.offset;
    for (std::size_t i = 0; i < line.length; i += kSlack) std::memcpy(out + i, from + i, kSlack);
    next_ = out + line.length;
  }
  // Writes what the next line must be preceded by.
  void lead() {
    if (lead_ == Lead::kDataLine) {
      put('\n');
      lead_ = Lead::kNothing;
    } else if (lead_ == Lead::kAppinfo) {
      writeAppinfo();
    }
  }
  void writeAppinfo();
  void dataInPieces(const char* text, std::size_t size);
  void writeLine(char kind, int element);
  void defineNotation(const std::string& name);
  void escape(const char* text, std::size_t length);
  // Writes `text` escaped at `out`, which has room for kMaxEscape times
  // `length` and kSlack more; answers the end of what it wrote.
  static char* escapeTo(char* out, const char* text, std::size_t length);
  // Room for `length` (at most kBlock) characters at next_.
  char* reserve(std::size_t length) {
    if (static_cast<std::size_t>(limit_ - next_) < length) drain();
    return next_;
  }
  void put(char c) {
    *reserve(1) = c;
    ++next_;
  }
  void put(const char* text, std::size_t length) {
    if (length > kBlock) return putLong(text, length);
    std::memcpy(reserve(length), text, length);
    next_ += length;
  }
  void putLong(const char* text, std::size_t length);
  void put(const std::string& text) { put(text.data(), text.size()); }
  void drain();

  // What an attribute's lines start with: "A" and its name, then " IMPLIED"
  // for an implied value, else its type and the value.  An attribute the
  // tag does not specify writes what its definition says, the same each
  // time (but for #CURRENT and NOTATION attributes): that line is kept too.
  struct Label {
    Line implied;      // the whole line
    Line given;        // up to the value
    Line unspecified;  // the whole line for an unspecified attribute, once known
    bool variable = false;  // #CURRENT or NOTATION
  };
  Label& attributeLabel(int index) {
    std::size_t at = static_cast<std::size_t>(index);
    if (at < labels_.size() && labels_[at].implied.length != 0) return labels_[at];
    return makeLabel(index);
  }
  Label& makeLabel(int index);
  std::vector<Label> labels_;  // by attribute definition
  // An element's lines.  A start tag that specifies no attribute writes
  // what the definitions say, the same each time: kept, apart for a start
  // without an attribute list (every attribute implied).  Not for elements
  // with #CURRENT or NOTATION attributes, whose lines vary.
  static_assert(sizeof(Label) == 32, "labels are found by a shift");
  struct ElementLines {
    Line start[2];  // [0] without a list, [1] with one (short)
    Line open;      // "(" and the name
    Line end;       // ")" and the name, when short
  };
  // A start tag that gives some attributes writes what the definitions say
  // but for the values it gives: the kept text around them, by element and
  // by which of the element's first 64 attributes the tag gives (a bit each).
  struct GivenPattern {
    std::uint64_t given = 0;
    std::vector<Line> parts;  // one more than the values
  };
  // An element's lines are known once its `open` line is kept (never empty).
  struct ElementState {
    bool cacheable = false;
    std::vector<GivenPattern> patterns;
  };
  static constexpr std::size_t kPatternsPerElement = 8;
  ElementLines& elementLines(int element);
  // Does the tag specify no attribute?
  static bool unspecified(const AttributeSpecList* attributes) {
    if (!attributes || attributes->given == 0) return true;
    return attributes->given < 0 && noneGiven(*attributes);
  }
  static bool noneGiven(const AttributeSpecList& attributes);
  void startElementSlow(int element, const AttributeSpecList* attributes);
  void endElementSlow(int element);
  void writeGiven(int element, const AttributeSpecList& attributes);
  void writeAttributes(int element, const AttributeSpecList* attributes, std::vector<const char*>* valueEdges = nullptr);
  void writeAttribute(const AttributeDefinition& definition, Label& label, const AttributeSpec* spec,
                      std::vector<const char*>* valueEdges);
  std::vector<ElementLines> elementLines_;
  std::vector<ElementState> elementStates_;
  std::string keptText_ = std::string(kSlack, '\0');
  std::size_t drains_ = 0;  // blocks written so far
  std::FILE* out_;
  Lead lead_ = Lead::kAppinfo;
  std::set<std::string> notationsDefined_;
  std::vector<char> block_ = std::vector<char>(kBlock + kSlack);
  char* next_ = block_.data();  // where the next character goes
  char* limit_ = block_.data() + kBlock;
};
