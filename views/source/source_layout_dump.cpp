/*
 * Prints the laid-out lines of a source view as text, one output line per layout line.
 * dump_source_layout moves the view to its first line, has it build lines for the full height,
 * then walks each line's chain of runs and leaves the colour and the characters to the two
 * helpers. The view is changed by this: its window ends up at the top and filled.
 */
#include "views/source/source_layout_dump.h"

#include <cstdio>

#include "styles/color_map.h"
#include "views/layout/layout_box.h"
#include "views/layout/line_array.h"
#include "views/source/source_view.h"
#include "views/layout/text_run.h"

namespace {

void print_colour(uint16_t id, std::ostream& out) {
  ColorMap* map = color_map();
  // The value keeps red in its low byte, so 0xFF8000 prints as "#0080FF". Without a colour map the
  // result is "#000000".
  const uint32_t value = map ? map->colorRef(id) : 0;
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  out << hex;
}

void print_text(const TextRun& run, std::ostream& out) {
  out << '"';
  for (char c : run.text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and print
    // as more than two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (byte < 0x20 || byte > 0x7E) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out << hex;
    } else {
      out << c;
    }
  }
  out << '"';
}

}  // namespace

void dump_source_layout(SourceView& view, std::ostream& out) {
  view.moveToIndex(0);
  // Computed in 64 bits because lines times height can pass the 32-bit range; the next line caps
  // it.
  const int64_t all = static_cast<int64_t>(view.lineCount()) * view.lineHeight();
  view.extendDown(static_cast<int32_t>(std::min<int64_t>(all, INT32_MAX)));
  const LineArray* lines = view.textBox().lines();
  for (int32_t i = 0; i < lines->count(); ++i) {
    const char* separator = "";
    for (const TextRun* run = lines->get(i)->firstRun; run; run = run->next) {
      out << separator;
      print_colour(static_cast<uint16_t>(run->foreground), out);
      out << ' ';
      print_text(*run, out);
      separator = " ";
    }
    out << '\n';
  }
}
