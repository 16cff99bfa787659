#include "libnvlocal/message_lines.h"

namespace {

bool is_break(char c) { return c == ' ' || c == '\t'; }

// The end of the next line starting at `from`: the longest run of at most
// `width` characters that ends before a blank or tab (or the whole rest),
// stopping at a newline.
size_t line_end(const std::string& text, size_t from, size_t width) {
  size_t newline = text.find('\n', from);
  size_t limit = newline == std::string::npos ? text.size() : newline;
  if (limit - from <= width) return limit;
  for (size_t i = from + width; i > from; --i)
    if (is_break(text[i])) return i;
  return from + width;  // one word wider than the line: cut it
}

}  // namespace

std::vector<std::string> wrap_message_lines(const std::string& text, int width, int max_lines) {
  std::vector<std::string> lines;
  // Room for one line only: the whole text is that line, unwrapped.
  if (max_lines <= 1) {
    if (!text.empty()) lines.push_back(text);
    return lines;
  }
  if (width <= 0) return lines;
  size_t from = 0;
  while (from < text.size() && static_cast<int>(lines.size()) < max_lines) {
    size_t end = line_end(text, from, static_cast<size_t>(width));
    lines.push_back(text.substr(from, end - from));
    from = end;
    if (from < text.size() && (text[from] == '\n' || is_break(text[from]))) ++from;
  }
  // Stopped at the limit: the last line already ends at its last blank or
  // tab within the width, like every other line; the rest is dropped.
  return lines;
}
