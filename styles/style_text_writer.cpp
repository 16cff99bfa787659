/*
 * Keeps one writer state for the whole program, which StyleTextMode saves, replaces and restores
 * so that scopes can nest, and puts text into a stream either as it stands or through an escaped
 * copy.
 */
#include "styles/style_text_writer.h"

#include <string>

#include "libnvlocal/object_stream.h"

StyleTextWriterState& style_text_writer_state() {
  static StyleTextWriterState state;
  return state;
}

StyleTextMode::StyleTextMode() : saved_(style_text_writer_state()) {
  style_text_writer_state() = StyleTextWriterState{true, false};
}

StyleTextMode::~StyleTextMode() { style_text_writer_state() = saved_; }

std::string escaped_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void write_escaped(ObjectStream& stream, std::string_view text) { write_text(stream, escaped_text(text)); }

void write_text(ObjectStream& stream, std::string_view text) {
  // Empty text is dropped here and does not reach putArray.
  if (!text.empty()) stream.putArray(text.data(), static_cast<uint32_t>(text.size()));
}
