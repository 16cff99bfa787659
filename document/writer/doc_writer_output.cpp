// The output primitives of DocWriter: every piece of text goes through
// these, which keep the column and add line ends and indentation.
#include <string.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "document/writer/char_entities.h"
#include "document/tree/doc_node.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/object_stream.h"

namespace {

bool is_separator(char c) { return c == '\n' || c == '\r' || c == ' '; }

// The offset just after the text's last CR or LF; 0 when it has none.
// Tags and words are short: a plain loop; long runs: memrchr.
size_t after_last_line_end(std::string_view text) {
  if (text.size() < 64) {
    size_t i = text.size();
    while (i > 0 && text[i - 1] != '\r' && text[i - 1] != '\n') --i;
    return i;
  }
  const char* cr = static_cast<const char*>(memrchr(text.data(), '\r', text.size()));
  const char* lf = static_cast<const char*>(memrchr(text.data(), '\n', text.size()));
  const char* last = cr;
  if (lf && (!last || lf > last)) last = lf;
  return last ? static_cast<size_t>(last - text.data()) + 1 : 0;
}

}  // namespace

// Output collects in one buffer that goes to the stream a block at a time:
// a stream call per piece (tags, words, line ends) cost more than the
// writing itself.
void DocWriter::emitSlowly(std::string_view text) {
  if (!utf8_) return emitBytes(text);
  // ASCII goes as it is; each other byte as the UTF-8 form of its
  // code page 1252 character.
  while (!text.empty()) {
    size_t plain = ascii_prefix(text);
    emitBytes(text.substr(0, plain));
    if (plain == text.size()) return;
    utf8_piece_.clear();
    append_cp1252_as_utf8(utf8_piece_, static_cast<unsigned char>(text[plain]));
    emitBytes(utf8_piece_);
    text.remove_prefix(plain + 1);
  }
}

void DocWriter::emitBytes(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > kOutputBlock - output_used_) flushOutput();
  if (text.size() > kOutputBlock) {  // larger than the buffer: straight on
    flushed_ += text.size();
    stream_->putArray(text.data(), static_cast<uint32_t>(text.size()));
    return;
  }
  std::memcpy(output_.data() + output_used_, text.data(), text.size());
  output_used_ += text.size();
}

void DocWriter::flushOutput() {
  if (output_used_ == 0) return;
  // Emptied first: a failing stream leaves nothing to write again.
  auto used = static_cast<uint32_t>(output_used_);
  output_used_ = 0;
  flushed_ += used;
  stream_->putArray(output_.data(), used);
}

// Writes the text and moves the column over it.
void DocWriter::writeRaw(std::string_view text) {
  if (ignored_) return;
  emit(text);
  size_t after = after_last_line_end(text);
  if (after == 0)
    column_ += static_cast<int>(text.size());
  else
    column_ = static_cast<int>(text.size() - after);
}

// An empty text writes nothing, not even a line end.
void DocWriter::write(std::string_view text, bool no_break) {
  if (ignored_ || text.empty()) return;
  bool beyond = breaksAt(no_break);
  bool before = beyond && column_ > max_line_length_ + 4;
  if (before) newLine(false);
  writeRaw(text);
  if (beyond && !before) newLine(false);
}

void DocWriter::writeLineEnd() {
  if (tracking_) {
    emit("\r\n");
    return;
  }
  switch (line_ends_) {
    case LineEnds::Unix:
      emit("\n");
      return;
    case LineEnds::Mac:
      emit("\r");
      return;
    case LineEnds::MsDos:
      emit("\r\n");
      return;
  }
}

void DocWriter::newLine(bool keep_held, bool indent) {
  if (ignored_) return;
  writeLineEnd();
  column_ = 0;
  if (!keep_held) held_blank_ = 0;
  if (indent && inline_depth_ == 0 && !tracking_) writeIndent();
  fresh_line_ = true;
}

void DocWriter::writeIndent() {
  int width = indentWidth();
  if (width <= 0) return;
  emit(std::string(static_cast<size_t>(width), ' '));
  column_ += width;
}

void DocWriter::prepareText(size_t length, bool data_follows) {
  if (ignored_) return;
  bool passes = static_cast<long>(length) + column_ + 1 > max_line_length_;
  char held = held_blank_;
  held_blank_ = 0;
  if (held == 0) {
    if (breaksHere() && inline_depth_ == 0 && passes && !atIndentation()) newLine(false);
    return;
  }
  if (held == '\r') {
    newLine(false);
    return;
  }
  // In content with data a line end reads back as the blank only between
  // data of the element (before the end tag, or as its first record end,
  // the parser would drop it).
  bool line_end_reads_as_blank = data_follows && held_after_content_;
  if (inline_depth_ == 0 && may_break_here_ && passes && !atIndentation() && line_end_reads_as_blank) {
    newLine(false);
    return;
  }
  if (!atLineStart()) writeRaw(std::string_view(&held, 1));
}

// writeWrapped where line breaks may be added.
void DocWriter::wrapText(std::string_view text, bool in_line) {
  // The ancestor walk of isPreformatted comes last: it is the dear test.
  bool whole = static_cast<long>(text.size()) + column_ <= max_line_length_ ||
               (node() && node()->nodeKind() == NodeKind::Comment) || isPreformatted(node());
  if (whole) {
    if (in_line)
      writeInLine(text);
    else
      writeRaw(text);
    return;
  }
  // A separator becomes a line end only after data of the element: as
  // its first record end the parser would drop it.
  bool data_before = content_seen_;
  if (text.size() == 1) {
    if (is_separator(text[0]) && data_before)
      newLine(false);
    else
      writeInLine(is_separator(text[0]) ? std::string_view(" ") : text);
    return;
  }
  // Words end at each separator; the separator that ended the previous
  // word is pending before the next one.
  size_t from = 0;
  bool first = true;
  bool pending = false;
  while (from < text.size() || pending) {
    size_t end = from;
    while (end < text.size() && !is_separator(text[end])) ++end;
    std::string_view word = text.substr(from, end - from);
    if (!first) {
      if (static_cast<long>(word.size()) + column_ + 1 > max_line_length_ && data_before) {
        if (!atLineStart()) newLine(true);
      } else {
        writeInLine(" ");
      }
      data_before = true;
    }
    writeInLine(word);
    if (!word.empty()) data_before = true;
    first = false;
    pending = end < text.size();
    from = end + (pending ? 1 : 0);
    if (pending && from >= text.size()) {
      // The separator ended the last word.
      if (column_ + 1 < max_line_length_ || !data_before)
        writeInLine(" ");
      else
        newLine(false);
      break;
    }
  }
}

// The mapper is asked once per character code and output: a call per
// character of the text was most of the cost of writing it.
void DocWriter::lookUpMappedCharacters() {
  mapped_looked_up_ = true;
  for (int c = 0; c < 256; ++c) {
    const char* entity = mapper_(static_cast<unsigned char>(c));
    if (entity)
      stops_[c] = kMapped;
    else
      stops_[c] = c == '\r' || c == '\n' ? kLineEnd : kPlain;
    replacements_[c] = entity ? resolvableReplacement(static_cast<unsigned char>(c), entity) : "";
    replacement_in_line_[c] = after_last_line_end(replacements_[c]) == 0;
  }
}

// Four at a time: most of a run is plain.
const char* DocWriter::nextStop(const CharStop* stops, const char* p, const char* end) {
  auto at = [&](int i) { return stops[static_cast<unsigned char>(p[i])]; };
  while (end - p >= 4 && (at(0) | at(1) | at(2) | at(3)) == kPlain) p += 4;
  while (p != end && at(0) == kPlain) ++p;
  return p;
}

// One scan finds both the characters to replace and the line ends, so
// the pieces between need no second look for the column.
void DocWriter::writeMapped(std::string_view text) {
  if (!mapper_) {
    writeWrapped(text);
    return;
  }
  if (!mapped_looked_up_) lookUpMappedCharacters();
  const char* end = text.data() + text.size();
  const char* from = text.data();
  bool line_end = false;  // in [from, p)
  for (const char* p = from; (p = nextStop(stops_, p, end)) != end;) {
    auto c = static_cast<unsigned char>(*p);
    if (stops_[c] == kLineEnd) {
      line_end = true;
      ++p;
      continue;
    }
    if (p > from) writeWrapped(std::string_view(from, static_cast<size_t>(p - from)), !line_end);
    writeWrapped(replacements_[c], replacement_in_line_[c]);
    from = ++p;
    line_end = false;
  }
  if (end > from) writeWrapped(std::string_view(from, static_cast<size_t>(end - from)), !line_end);
}
