/*
 * Cuts a text into delimiter and line-break tokens and hands them to sink_ in text order. The main
 * loop steps through plain text until a "<", where constructHere picks a table row and
 * scanConstruct reports the opener and runs the scan that row asks for. These steps share pos_,
 * which moves forward and stays at or below end_; each inner scan leaves it just past its closer
 * or at end_. The loop then resumes from pos_ as plain text, so constructs other than quoted
 * values are not nested here.
 */
#include "views/source/markup_scanner.h"

#include <cassert>
#include <cstring>

// One construct: its opening token, its closer, and for script and server
// blocks the closer of the body after the start tag.
struct MarkupScanner::Construct {
  MarkupTokenKind open;
  // Zero means the length depends on the text: scanConstruct then takes 1 for the "<" plus the run
  // of letters after it.
  std::uint32_t open_length;  // 0: "<" and the name's letters
  std::string_view closer;
  MarkupTokenKind close;
  bool with_quotes;
  std::string_view body_closer;  // empty: no body
};

namespace {

constexpr std::string_view kCdataWord = "CDATA";

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void MarkupScanner::scan(const char* text, std::uint32_t start, std::uint32_t end) {
  assert(start <= end && "scan range out of order");
  text_ = text;
  end_ = end;
  pos_ = start;
  // Marks where the text not yet covered by a token begins. It moves past each line break and
  // construct, so the trailing text at the end counts just the characters after the last token.
  std::uint32_t plain_start = start;
  while (pos_ < end_) {
    if (isLineBreak(pos_)) {
      sink_.token(MarkupTokenKind::line_break, pos_, 1);
      plain_start = ++pos_;
    } else if (text_[pos_] == '<') {
      scanConstruct(constructHere());
      plain_start = pos_;
    } else {
      ++pos_;
    }
  }
  sink_.trailingText(end_ - plain_start);
}

const MarkupScanner::Construct& MarkupScanner::constructHere() const {
  using K = MarkupTokenKind;
  static const Construct kComment{K::comment_open, 4, "-->", K::comment_close, false, {}};
  static const Construct kCdata{K::cdata_open, 9, "]]>", K::cdata_close, false, {}};
  static const Construct kDeclaration{K::decl_open, 2, ">", K::decl_close, true, {}};
  static const Construct kEndTag{K::end_tag_open, 2, ">", K::tag_close, false, {}};
  static const Construct kProcInst{K::proc_inst_open, 2, ">", K::proc_inst_close, false, {}};
  static const Construct kStartTag{K::start_tag_open, 0, ">", K::tag_close, true, {}};
  // The length 7 covers "<SCRIPT" alone, so the match is by prefix: "<SCRIPTX" opens a block too,
  // with the "X" left as text of the start tag.
  static const Construct kScript{K::block_open, 7, ">", K::block_tag_close, true, "</SCRIPT>"};
  static const Construct kServer{K::block_open, 7, ">", K::block_tag_close, true, "</SERVER>"};

  // A "<" that ends the text opens a start tag.
  char next = pos_ + 1 < end_ ? text_[pos_ + 1] : '<';
  // The narrower openers are tested first: "<!--" and "<![CDATA[" also begin with "<!", so testing
  // for a declaration earlier would swallow both.
  switch (next) {
    case '!':
      if (startsWith("<!--")) return kComment;
      if (atCdataOpener()) return kCdata;
      return kDeclaration;
    case '/': return kEndTag;
    case '?': return kProcInst;
    case 'S':
      if (startsWith("<SCRIPT")) return kScript;
      if (startsWith("<SERVER")) return kServer;
      return kStartTag;
    default: return kStartTag;
  }
}

void MarkupScanner::scanConstruct(const Construct& construct) {
  std::uint32_t open_length = construct.open_length ? construct.open_length : 1 + nameRunAfter(pos_);
  sink_.token(construct.open, pos_, open_length);
  pos_ += open_length;
  if (construct.with_quotes)
    scanWithQuotes(construct.closer, construct.close);
  else
    scanPlain(construct.closer, construct.close);
  // If the start tag never closed, pos_ is already at end_; this scan then finds nothing and
  // reports trailing text of length 0.
  if (!construct.body_closer.empty()) scanPlain(construct.body_closer, MarkupTokenKind::block_close);
}

void MarkupScanner::scanPlain(std::string_view closer, MarkupTokenKind kind) {
  // The closer is located first, so the loop below looks for line breaks just up to it, and a
  // missing closer (found == end_) turns the rest of the text into trailing text.
  std::uint32_t found = find(closer, pos_);
  std::uint32_t text_start = pos_;
  for (; pos_ < found; ++pos_) {
    if (!isLineBreak(pos_)) continue;
    sink_.token(MarkupTokenKind::line_break, pos_, 1);
    text_start = pos_ + 1;
  }
  if (found < end_) {
    sink_.token(kind, found, static_cast<std::uint32_t>(closer.size()));
    pos_ = found + static_cast<std::uint32_t>(closer.size());
    return;
  }
  sink_.trailingText(end_ - text_start);
  pos_ = end_;
}

void MarkupScanner::scanWithQuotes(std::string_view closer, MarkupTokenKind kind) {
  static constexpr std::string_view kDoubleQuote = "\"";
  static constexpr std::string_view kApostrophe = "'";
  // This first match is provisional. In `<a b=">">` the scan starts at 2 and finds ">" at 6, but
  // the quote opened at 5 runs to 7 and leaves pos_ at 8; as 8 is past 6, the search is repeated
  // from 8 and finds the real closer there.
  std::uint32_t found = find(closer, pos_);
  std::uint32_t text_start = pos_;
  for (;;) {
    while (pos_ < found) {
      char c = text_[pos_];
      if (c == '\r' || c == '\n') {
        sink_.token(MarkupTokenKind::line_break, pos_, 1);
        text_start = ++pos_;
      } else if (c == '"' || c == '\'') {
        sink_.token(MarkupTokenKind::quote_open, pos_, 1);
        ++pos_;
        // The closing quote is reported as tag_close, the kind that makes the token tree leave the
        // quoted value. An unclosed quote takes the rest of the text and puts pos_ at end_, which
        // ends the outer scan as well.
        scanPlain(c == '"' ? kDoubleQuote : kApostrophe, MarkupTokenKind::tag_close);
        text_start = pos_;
      } else {
        ++pos_;
      }
    }
    // Past the closer found, which stood inside a quoted value: look again.
    if (pos_ == found || pos_ == end_) break;
    found = find(closer, pos_);
  }
  if (pos_ < end_) {
    sink_.token(kind, found, static_cast<std::uint32_t>(closer.size()));
    pos_ = found + static_cast<std::uint32_t>(closer.size());
    return;
  }
  sink_.trailingText(end_ - text_start);
}

std::uint32_t MarkupScanner::find(std::string_view closer, std::uint32_t from) const {
  // The view is built with an explicit length, so the search passes over NUL bytes and stops at
  // end_.
  std::string_view rest(text_ + from, end_ - from);
  std::size_t at = rest.find(closer);
  return at == std::string_view::npos ? end_ : from + static_cast<std::uint32_t>(at);
}

bool MarkupScanner::startsWith(std::string_view prefix) const {
  // The length test comes first so that memcmp never reads past end_; the unsigned subtraction
  // relies on pos_ <= end_.
  return end_ - pos_ >= prefix.size() && std::memcmp(text_ + pos_, prefix.data(), prefix.size()) == 0;
}

// "<![", the word CDATA in any case, "[".
bool MarkupScanner::atCdataOpener() const {
  // Nine characters are 3 for "<![", 5 for the word and 1 for the "[" at index 8; the size test
  // must precede the read at that index.
  if (end_ - pos_ < 9 || !startsWith("<![") || text_[pos_ + 8] != '[') return false;
  for (std::size_t i = 0; i < kCdataWord.size(); ++i)
    if (ascii_upper(text_[pos_ + 3 + i]) != kCdataWord[i]) return false;
  return true;
}

std::uint32_t MarkupScanner::nameRunAfter(std::uint32_t at) const {
  // Counts ASCII letters only: "<h1>" gives 1, so the opener is "<h" and the "1" becomes text.
  // "<>" or a "<" at the end gives 0.
  std::uint32_t n = 0;
  while (at + 1 + n < end_ && is_ascii_letter(text_[at + 1 + n])) ++n;
  return n;
}
