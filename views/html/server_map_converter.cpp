#include "views/html/server_map_converter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int64_t kMaxCoordinate = 1000000;  // far beyond any picture
constexpr int kConvertMode = 2;

enum class Shape { Rect, Circle, Poly, Point, Default };

struct Area {
  Shape shape;
  std::vector<int64_t> coords;
  std::string url;
};

bool same_word(std::string_view word, const char* name) {
  size_t n = std::strlen(name);
  if (word.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

bool keyword_shape(std::string_view word, Shape& shape) {
  if (same_word(word, "rect") || same_word(word, "rectangle")) shape = Shape::Rect;
  else if (same_word(word, "circ") || same_word(word, "circle")) shape = Shape::Circle;
  else if (same_word(word, "poly") || same_word(word, "polygon")) shape = Shape::Poly;
  else if (same_word(word, "point")) shape = Shape::Point;
  else if (same_word(word, "default")) shape = Shape::Default;
  else return false;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A non-negative decimal number of at most kMaxCoordinate.
bool read_number(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > kMaxCoordinate) return false;
  }
  out = value;
  return true;
}

// "x,y" or "(x,y)" (the parentheses as the form asks).
bool read_pair(std::string_view word, bool parenthesised, int64_t& x, int64_t& y) {
  if (parenthesised) {
    if (word.size() < 2 || word.front() != '(' || word.back() != ')') return false;
    word = word.substr(1, word.size() - 2);
  }
  size_t comma = word.find(',');
  if (comma == std::string_view::npos) return false;
  return read_number(word.substr(0, comma), x) && read_number(word.substr(comma + 1), y);
}

int64_t rounded_distance(int64_t dx, int64_t dy) {
  // Integer square root of dx*dx + dy*dy, rounded to nearest.
  uint64_t square = static_cast<uint64_t>(dx * dx + dy * dy);
  auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(square)));
  while (root * root > square) --root;
  while ((root + 1) * (root + 1) <= square) ++root;
  if (square - root * root > root) ++root;
  return static_cast<int64_t>(root);
}

// CERN: the coordinates come first in parentheses, the URL last.
bool read_cern(Shape shape, const std::vector<std::string_view>& words, Area& area) {
  size_t i = 1;
  auto pair = [&](void) {
    int64_t x, y;
    if (i >= words.size() || !read_pair(words[i], true, x, y)) return false;
    area.coords.push_back(x);
    area.coords.push_back(y);
    ++i;
    return true;
  };
  switch (shape) {
    case Shape::Rect:
      if (!pair() || !pair()) return false;
      break;
    case Shape::Circle: {
      int64_t r;
      if (!pair() || i >= words.size() || !read_number(words[i], r)) return false;
      area.coords.push_back(r);
      ++i;
      break;
    }
    case Shape::Poly:
      while (i < words.size() && words[i].front() == '(')
        if (!pair()) return false;
      if (area.coords.size() < 6) return false;
      break;
    case Shape::Point:
      if (!pair()) return false;
      area.coords.push_back(1);
      break;
    case Shape::Default:
      return false;
  }
  if (i + 1 != words.size()) return false;
  area.url = std::string(words[i]);
  return true;
}

// NCSA: the URL comes first, then "x,y" pairs.
bool read_ncsa(Shape shape, const std::vector<std::string_view>& words, Area& area) {
  if (words.size() < 2) return false;
  area.url = std::string(words[1]);
  std::vector<int64_t> numbers;
  for (size_t i = 2; i < words.size(); ++i) {
    int64_t x, y;
    if (!read_pair(words[i], false, x, y)) return false;
    numbers.push_back(x);
    numbers.push_back(y);
  }
  size_t pairs = numbers.size() / 2;
  switch (shape) {
    case Shape::Rect:
      if (pairs != 2) return false;
      area.coords = numbers;
      break;
    case Shape::Circle:
      if (pairs != 2) return false;
      area.coords = {numbers[0], numbers[1], rounded_distance(numbers[2] - numbers[0], numbers[3] - numbers[1])};
      break;
    case Shape::Poly:
      if (pairs < 3) return false;
      area.coords = numbers;
      break;
    case Shape::Point:
      if (pairs != 1) return false;
      area.coords = {numbers[0], numbers[1], 1};
      break;
    case Shape::Default:
      return false;
  }
  return true;
}

bool read_line(std::string_view line, Area& area) {
  std::vector<std::string_view> words = split_words(line);
  if (words.empty() || words[0].front() == '#') return false;
  if (!keyword_shape(words[0], area.shape)) return false;
  if (area.shape == Shape::Default) {
    if (words.size() != 2) return false;
    area.url = std::string(words[1]);
    return true;
  }
  if (words.size() > 1 && words[1].front() == '(') return read_cern(area.shape, words, area);
  return read_ncsa(area.shape, words, area);
}

const char* shape_name(Shape shape) {
  switch (shape) {
    case Shape::Rect: return "RECT";
    case Shape::Circle: return "CIRCLE";
    case Shape::Poly: return "POLY";
    case Shape::Point: return "CIRCLE";
    case Shape::Default: return "DEFAULT";
  }
  return "DEFAULT";
}

void append_escaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
}

std::string convert(std::string_view text) {
  std::string out = "<MAP>\r";
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    Area area;
    if (read_line(text.substr(i, end - i), area)) {
      out += "<AREA SHAPE=\"";
      out += shape_name(area.shape);
      out += '"';
      if (!area.coords.empty()) {
        out += " COORDS=\"";
        for (size_t k = 0; k < area.coords.size(); ++k) {
          if (k) out += ',';
          out += std::to_string(area.coords[k]);
        }
        out += '"';
      }
      out += " HREF=\"";
      append_escaped(out, area.url);
      out += "\">\r";
    }
    i = end;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  out += "</MAP>\r";
  return out;
}

}  // namespace

char* convert_server_map_text(const char* text, size_t length, int mode) {
  if (!text || mode != kConvertMode) return nullptr;
  // A NUL ends the text as it ends a C string.
  size_t n = 0;
  while (n < length && text[n] != '\0') ++n;
  std::string markup = convert(std::string_view(text, n));
  char* answer = static_cast<char*>(std::malloc(markup.size() + 1));
  if (!answer) return nullptr;
  std::memcpy(answer, markup.c_str(), markup.size() + 1);
  return answer;
}

void release_server_map_text(char* text) { std::free(text); }
