// Tracking mode of DocWriter: the output handed out a piece at a time, each
// ending with a tag, a reference or a marked-section start, and the tree
// place of an error found in the last piece.
#include <string_view>
#include <utility>

#include "document/tree/doc_node.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/object_stream.h"

void DocWriter::beginTracking(ObjectStream& stream, bool from_document_start) {
  startOutput(stream);
  flushed_ = piece_begin_ = 0;
  track_started_ = false;
  track_finished_ = !range_node_;
  piece_ = previous_piece_ = TrackedPiece{};
  if (from_document_start && doc_.root) {
    ignored_ = nullptr;  // the walk sets it as it enters such a node
    relocate(doc_.root, 0, 0);
  } else {
    relocate(range_node_, range_start_, range_start_);
  }
  setActiveEnd(0);
}

bool DocWriter::writeNextPiece() {
  if (!tracking_ || !stream_) return false;
  std::swap(previous_piece_, piece_);
  piece_.run_node = nullptr;
  piece_.run_ends.clear();
  piece_begin_ = flushed_ + output_used_;
  // A walk step may write nothing (the end of an element that stays
  // empty): it goes on until there is a piece or nothing more.
  while (!track_finished_ && flushed_ + output_used_ == piece_begin_) scanText(false, false, true, true);
  flushOutput();
  piece_.output = last_output_;
  piece_.length = flushed_ - piece_begin_;
  return piece_.length > 0;
}

bool DocWriter::passesRangeEnd(const DocNode* node) const {
  return node->parent() == range_node_ && node->index() >= range_end_;
}

EnterAnswer DocWriter::stopAfter(DocNode* node, DocNode* resume, uint32_t offset) {
  piece_.node = node;
  relocate(resume, offset, offset);
  return EnterAnswer::Stop;
}

// Text goes as it stands, a line end as CR LF, and in mapped text each
// character the mapper names as its entity; "<" and "&" without a mapping
// as character references, so that the reader takes them for data.
bool DocWriter::trackText(const char* text, uint32_t length) {
  DocNode* here = node();
  uint32_t from = start();
  uint32_t n = length;
  bool passes = here == range_node_ && from + n > range_end_;
  if (passes) n = range_end_ > from ? range_end_ - from : 0;
  piece_.run_node = here;
  piece_.run_start = from;
  piece_.run_offset = flushed_ + output_used_ - piece_begin_;
  piece_.run_ends.clear();
  uint32_t written = 0;
  for (uint32_t i = 0; i < n; ++i) {
    char c = text[i];
    std::string_view out(&text[i], 1);
    const char* mapped = maps_text_here_ && mapper_ ? mapper_(static_cast<unsigned char>(c)) : nullptr;
    if (c == '\r')
      out = "\r\n";
    else if (mapped)
      out = mapped;
    else if (maps_text_here_ && c == '&')
      out = "&#38;";
    else if (maps_text_here_ && c == '<')
      out = "&#60;";
    emit(out);
    written += static_cast<uint32_t>(out.size());
    piece_.run_ends.push_back(written);
  }
  text_written_ = true;
  last_output_ = LastOutput::Text;
  if (!passes) return true;
  track_finished_ = true;
  relocate(here, from + n, from + n);
  return false;
}

void DocWriter::placeAtError(long unconsumed, bool text_refused) {
  long read = static_cast<long>(piece_.length) - (unconsumed > 0 ? unconsumed : 0);
  if (read < 0) read = 0;
  // Text is refused as the reader looks at its first character, before
  // reading it.
  if (text_refused) return placeInPiece(piece_, read + 1, true);
  // A reader that looked ahead found the error before it read any of the
  // last piece: it lies at the end of the piece before.
  if (read == 0 && previous_piece_.length > 0)
    placeInPiece(previous_piece_, static_cast<long>(previous_piece_.length), text_refused);
  else
    placeInPiece(piece_, read, text_refused);
}

void DocWriter::placeInPiece(const TrackedPiece& piece, long read, bool text_refused) {
  DocNode* at = nullptr;
  uint32_t offset = 0;
  DocNode* last = piece.node;
  bool in_text = piece.run_node && !piece.run_ends.empty() && read > static_cast<long>(piece.run_offset) &&
                 read <= static_cast<long>(piece.run_offset + piece.run_ends.back());
  switch (in_text ? LastOutput::Text : piece.output) {
    case LastOutput::StartTag:
      if (!last) break;
      if (text_refused && last->parent()) {
        // The text refused came before the element: from its start.
        at = last->parent();
        DocNode* before = last->previous();
        offset = before ? before->index() + 1 : 0;
      } else if (staysEmpty(last, factsOf(last)) && last->parent()) {
        at = last->parent();  // nothing goes inside: the place before it
        offset = last->index();
      } else {
        at = last;
      }
      break;
    case LastOutput::EndTag:
      if (last) {
        at = last;
        offset = last->length();
      }
      break;
    case LastOutput::Text: {
      if (!piece.run_node) break;
      at = piece.run_node;
      // The character being read when the error was found: the one whose
      // output holds the last byte read.
      long in_run = read - static_cast<long>(piece.run_offset);
      uint32_t i = 0;
      while (i < piece.run_ends.size() && static_cast<long>(piece.run_ends[i]) < in_run) ++i;
      if (i == piece.run_ends.size() && i > 0) --i;
      offset = piece.run_start + i;
      break;
    }
    case LastOutput::Reference:
      if (last && last->parent()) {
        at = last->parent();
        offset = last->index();
      }
      break;
  }
  if (at) relocate(at, offset, offset);
}
