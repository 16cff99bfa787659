// MarkupScanner: the lexical pass behind the source view's syntax colours.
//
// One pass over a text reports every markup delimiter it recognises as a
// token (kind, offset, length) and every CR and every LF as a line break
// of its own.  It does not parse: names, attributes and nesting are never
// checked, nothing is ever refused, and a construct whose closing
// delimiter is missing runs to the end of the text, where the rest is
// reported as trailing text.  The text is bounded by its length alone: a
// NUL byte is an ordinary character, so every byte of a binary file is
// covered.
//
// The constructs and what follows their opening token:
//   comment                 "<!--"        plain scan to "-->"
//   CDATA section           "<![CDATA["   plain scan to "]]>" (word in any case)
//   declaration             "<!"          scan with quotes to ">"
//   end tag                 "</"          plain scan to ">"
//   processing instruction  "<?"          plain scan to ">" (not "?>")
//   start tag               "<" + letters scan with quotes to ">"
//   script / server block   "<SCRIPT" / "<SERVER" (upper case only): scan
//                           with quotes to ">", then plain scan to
//                           "</SCRIPT>" / "</SERVER>"
// A plain scan reports only line breaks until its closer; a scan with
// quotes also reports each quoted value (opening quote, plain scan to the
// same quote), so a closer inside quotes does not count.
#pragma once

#include <cstdint>
#include <string_view>

// The token kinds; the numbers are shared with the token tree and the
// source view's colour table.  Kind 15 is never reported.
enum class MarkupTokenKind : std::uint32_t {
  decl_open = 0,         // "<!" opening a declaration
  decl_close = 1,        // ">" closing a declaration
  start_tag_open = 2,    // "<" and the tag name's letters
  end_tag_open = 3,      // "</"
  tag_close = 4,         // ">" closing a tag, or the closing quote of a value
  comment_open = 5,      // "<!--"
  comment_close = 6,     // "-->"
  block_open = 7,        // "<SCRIPT" or "<SERVER"
  block_tag_close = 8,   // ">" ending the start tag of such a block
  block_close = 9,       // "</SCRIPT>" or "</SERVER>"
  proc_inst_open = 10,   // "<?"
  proc_inst_close = 11,  // ">" closing a processing instruction
  cdata_open = 12,       // "<![CDATA["
  cdata_close = 13,      // "]]>"
  quote_open = 14,       // the opening quote (" or ') of a quoted value
  line_break = 16,       // one CR or one LF
};

// Receives the scanner's reports, in text order.
class MarkupScannerSink {
 public:
  virtual ~MarkupScannerSink() = default;
  // A recognised delimiter.
  virtual void token(MarkupTokenKind kind, std::uint32_t offset, std::uint32_t length) = 0;
  // Text left at the end of a construct whose closer is missing, or at the
  // end of the scan; it ends at the end of the text.
  virtual void trailingText(std::uint32_t length) = 0;
};

class MarkupScanner {
 public:
  explicit MarkupScanner(MarkupScannerSink& sink) : sink_(sink) {}

  // Scans `text` from `start`; `end` is the end of the text for every scan,
  // inner ones included (offsets count from `text`).  Needs start <= end.
  void scan(const char* text, std::uint32_t start, std::uint32_t end);

 private:
  struct Construct;

  // At a "<": which construct opens here.
  const Construct& constructHere() const;
  void scanConstruct(const Construct& construct);
  // From pos_ to the closer, reporting it with `kind`; afterwards pos_
  // stands after the closer, or at the end of the text.
  void scanPlain(std::string_view closer, MarkupTokenKind kind);
  void scanWithQuotes(std::string_view closer, MarkupTokenKind kind);
  // The offset of the closer's first occurrence at or after `from`, or the
  // end of the text.
  std::uint32_t find(std::string_view closer, std::uint32_t from) const;
  bool startsWith(std::string_view prefix) const;
  bool atCdataOpener() const;
  std::uint32_t nameRunAfter(std::uint32_t at) const;
  bool isLineBreak(std::uint32_t at) const { return text_[at] == '\r' || text_[at] == '\n'; }

  MarkupScannerSink& sink_;
  const char* text_ = nullptr;
  std::uint32_t end_ = 0;
  std::uint32_t pos_ = 0;
};
