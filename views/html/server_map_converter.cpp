/*
 * Turns the lines of a server-side image map, in CERN or NCSA form, into the markup of an HTML
 * MAP, and the AREA tags of such markup back into lines of either form. Both directions go through
 * Area: a reader checks one line or tag and fills it, then a writer makes text of it and indexes
 * coords without tests of its own. Input that does not fit is left out while the rest is still
 * converted. The caller gets the answer in a buffer of its own and hands it back to
 * release_server_map_text.
 */
#include "views/html/server_map_converter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <algorithm>

namespace {

constexpr int64_t kMaxCoordinate = 1000000;  // far beyond any picture
// A circle's point on the edge may lie beyond the picture: up to a radius
// of kMaxCoordinate from a centre of at most kMaxCoordinate.
constexpr int64_t kMaxEdgeCoordinate = 2 * kMaxCoordinate;
// The range test in convert_server_map_text takes the first mode as the lowest and the last as the
// highest, so the numbers have to stay an unbroken run.
constexpr int kToNcsa = 0;
constexpr int kToCern = 1;
constexpr int kToMap = 2;

enum class Shape { Rect, Circle, Poly, Point, Default };

// The layout of coords depends on shape: two corners for Rect, centre and radius for Circle, x,y
// pairs for Poly, one pair and a 1 for Point, nothing for Default. The url is plain text; escaping
// happens when it is written.
struct Area {
  Shape shape;
  std::vector<int64_t> coords;
  std::string url;
};

// Folds the case of word only, so name has to be given in lower case. The folding covers A to Z
// and does not depend on the locale.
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

// On an unknown word shape keeps the value it had, so the answer has to be tested before shape is
// used.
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

// The words are views into line and live no longer than its text. None is empty, which lets the
// readers call front() on a word without a test.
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
bool read_number(std::string_view text, int64_t& out, int64_t limit = kMaxCoordinate) {
  if (text.empty()) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value stays below ten times the limit plus 10 and a digit run of
    // any length cannot overflow.
    if (value > limit) return false;
  }
  out = value;
  return true;
}

// "x,y" or "(x,y)" (the parentheses as the form asks).
bool read_pair(std::string_view word, bool parenthesised, int64_t& x, int64_t& y, int64_t limit = kMaxCoordinate) {
  if (parenthesised) {
    if (word.size() < 2 || word.front() != '(' || word.back() != ')') return false;
    word = word.substr(1, word.size() - 2);
  }
  size_t comma = word.find(',');
  if (comma == std::string_view::npos) return false;
  // A second comma lands in the y part and fails there as a non-digit: "1,2,3" splits into "1" and
  // "2,3". x may already be set when y fails.
  return read_number(word.substr(0, comma), x, limit) && read_number(word.substr(comma + 1), y, limit);
}

int64_t rounded_distance(int64_t dx, int64_t dy) {
  // Integer square root of dx*dx + dy*dy, rounded to nearest.
  uint64_t square = static_cast<uint64_t>(dx * dx + dy * dy);
  // The floating-point root is only a first guess; the two loops settle it as the largest integer
  // whose square is not above the sum.
  auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(square)));
  while (root * root > square) --root;
  while ((root + 1) * (root + 1) <= square) ++root;
  // (root + 0.5) squared is root * root + root + 0.25, so a remainder above root means rounding
  // up. For 2 and 2 the sum is 8, root is 2 and the remainder 4, which gives 3; for 1 and 1 the
  // remainder 1 is not above 1, so the answer stays 1.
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
      // Each word that starts with "(" is taken as a vertex, so a link starting with one would
      // make the line fail.
      while (i < words.size() && words[i].front() == '(')
        if (!pair()) return false;
      if (area.coords.size() < 6) return false;
      break;
    case Shape::Point:
      if (!pair()) return false;
      // A MAP has no point shape, so the point becomes a circle of radius 1; shape_name supplies
      // the matching word.
      area.coords.push_back(1);
      break;
    case Shape::Default:
      return false;
  }
  // Exactly one word must be left, the link. A missing link and a word too many both refuse the
  // line.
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
    // Words 0 to 2 are the keyword, the link and the centre, so word 3 is the edge point.
    bool edge = shape == Shape::Circle && i == 3;
    if (!read_pair(words[i], false, x, y, edge ? kMaxEdgeCoordinate : kMaxCoordinate)) return false;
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
      // The edge point serves only to find the radius: "circle /a 10,10 13,14" has the differences
      // 3 and 4 and yields 10,10,5.
      area.coords = {numbers[0], numbers[1], rounded_distance(numbers[2] - numbers[0], numbers[3] - numbers[1])};
      // The wider limit of the edge point admits distances no radius may have: centre 0,0 with
      // edge 2000000,0 is refused here.
      if (area.coords[2] > kMaxCoordinate) return false;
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

// False means the line yields no AREA: it is blank, starts with "#", has an unknown keyword or has
// malformed arguments. The area may then be partly filled and must not be used.
bool read_line(std::string_view line, Area& area) {
  std::vector<std::string_view> words = split_words(line);
  if (words.empty() || words[0].front() == '#') return false;
  if (!keyword_shape(words[0], area.shape)) return false;
  if (area.shape == Shape::Default) {
    if (words.size() != 2) return false;
    area.url = std::string(words[1]);
    return true;
  }
  // The second word decides the form: "rect (1,2) (3,4) /a" is CERN, "rect /a 1,2 3,4" is NCSA.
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

// A ">" can stay as it is because the value is written between double quotes, and tag_end passes
// over quoted values when the markup is read back.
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
    // CR, LF and CR LF each end one line.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  out += "</MAP>\r";
  return out;
}


// ---- MAP text to server-map lines (modes 0 and 1) ----

bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == ':';
}

// The value with the references of the MAP writer and character
// references decoded.
std::string decoded(std::string_view value) {
  static constexpr struct {
    const char* name;
    char byte;
  } kNamed[] = {{"amp", '&'}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}};
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    size_t j = i + 1;
    int code = -1;
    if (j < value.size() && value[j] == '#') {
      bool hex = j + 1 < value.size() && (value[j + 1] == 'x' || value[j + 1] == 'X');
      j += hex ? 2 : 1;
      size_t digits = j;
      int number = 0;
      for (; j < value.size(); ++j) {
        char c = value[j];
        int d = c >= '0' && c <= '9' ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        if (d < 0) break;
        // The cap keeps a long run of digits from overflowing the int; 1000 is still above 255, so
        // a capped number is refused below.
        number = std::min(number * (hex ? 16 : 10) + d, 1000);
      }
      // Only codes that fit one byte are taken. Leaving out 0 also keeps a NUL from cutting the
      // answer short.
      if (j > digits && number > 0 && number < 256) code = number;
    } else {
      size_t start = j;
      while (j < value.size() && name_char(value[j])) ++j;
      for (auto& n : kNamed)
        if (value.substr(start, j - start) == n.name) code = static_cast<unsigned char>(n.byte);
    }
    // An unknown reference keeps its "&" and the scan goes on with the next character, so
    // "?a=1&b=2" comes through unchanged.
    if (code < 0) {
      out += value[i++];
      continue;
    }
    out += static_cast<char>(code);
    i = j < value.size() && value[j] == ';' ? j + 1 : j;
  }
  return out;
}

// The attributes of one tag's inside (after its name): NAME=VALUE with
// the value quoted either way or bare, or NAME alone; names upper-cased.
std::vector<std::pair<std::string, std::string>> tag_attributes(std::string_view inside) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < inside.size()) {
    while (i < inside.size() && !name_char(inside[i])) ++i;
    size_t start = i;
    while (i < inside.size() && name_char(inside[i])) ++i;
    if (i == start) break;
    std::string name(inside.substr(start, i - start));
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // k looks ahead for "=" while i stays behind the name. Without one the value is empty and the
    // next name is read from i.
    size_t k = i;
    while (k < inside.size() && (is_blank(inside[k]) || inside[k] == '\r' || inside[k] == '\n')) ++k;
    std::string value;
    if (k < inside.size() && inside[k] == '=') {
      ++k;
      while (k < inside.size() && (is_blank(inside[k]) || inside[k] == '\r' || inside[k] == '\n')) ++k;
      if (k < inside.size() && (inside[k] == '"' || inside[k] == '\'')) {
        char quote = inside[k++];
        size_t end = inside.find(quote, k);
        if (end == std::string_view::npos) end = inside.size();
        value = decoded(inside.substr(k, end - k));
        i = end < inside.size() ? end + 1 : end;
      } else {
        size_t end = k;
        while (end < inside.size() && !is_blank(inside[end]) && inside[end] != '\r' && inside[end] != '\n') ++end;
        value = decoded(inside.substr(k, end - k));
        i = end;
      }
    }
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// COORDS: numbers between commas (blanks allowed); false when one is not
// a number of at most kMaxCoordinate (server maps hold none below 0).
bool coords_of(const std::string& text, std::vector<int64_t>& out) {
  size_t i = 0;
  // The "<=" gives an empty text, or the end after a trailing comma, one more round with an empty
  // piece. read_number refuses it, so "1,2," fails instead of passing as two numbers.
  while (i <= text.size()) {
    size_t end = text.find(',', i);
    if (end == std::string::npos) end = text.size();
    std::string_view piece(text.data() + i, end - i);
    while (!piece.empty() && (is_blank(piece.front()) || piece.front() == '\r' || piece.front() == '\n'))
      piece.remove_prefix(1);
    while (!piece.empty() && (is_blank(piece.back()) || piece.back() == '\r' || piece.back() == '\n'))
      piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int64_t n;
    if (!read_number(piece, n)) return false;
    out.push_back(n);
    i = end + 1;
  }
  return true;
}

// Where the tag opened before `from` ends: its ">" outside the quoted
// values; npos when it does not end.
size_t tag_end(std::string_view text, size_t from) {
  char last = 0;
  for (size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (c == '>') return i;
    // A quote opens a value only after "=", blanks aside, so a stray apostrophe does not hide the
    // end of the tag. i jumps to the closing quote, which passes over any ">" inside the value.
    if ((c == '"' || c == '\'') && last == '=') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    }
    if (!is_blank(c) && c != '\r' && c != '\n') last = c;
  }
  return std::string_view::npos;
}

// The AREAs of a MAP text in their order; those a server map cannot
// hold (no link, numbers missing or out of range) left out.
std::vector<Area> map_areas(std::string_view text) {
  std::vector<Area> areas;
  for (size_t at = 0; (at = text.find('<', at)) != std::string_view::npos;) {
    size_t close = tag_end(text, at + 1);
    // An unfinished tag ends the search; the areas found before it are kept.
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(at + 1, close - at - 1);
    at = close + 1;
    if (tag.size() < 4 || !same_word(tag.substr(0, 4), "area") || (tag.size() > 4 && name_char(tag[4]))) continue;
    Area area{Shape::Rect, {}, {}};
    std::string coords;
    for (auto& [name, value] : tag_attributes(tag.substr(4))) {
      if (name == "SHAPE") {
        std::string_view v(value);
        // An unknown shape falls back to Rect, as does "point", which keyword_shape accepts for
        // the sake of server lines.
        if (!keyword_shape(v, area.shape) || area.shape == Shape::Point) area.shape = Shape::Rect;
      } else if (name == "COORDS") {
        coords = value;
      } else if (name == "HREF") {
        area.url = value;
      }
    }
    if (area.url.empty()) continue;
    if (area.shape != Shape::Default && !coords_of(coords, area.coords)) continue;
    size_t n = area.coords.size();
    // server_line relies on this test when it indexes coords, for instance c[2] of a circle. An
    // odd count of polygon numbers is refused because the last x has no y.
    bool fits = area.shape == Shape::Default || (area.shape == Shape::Rect && n == 4) ||
                (area.shape == Shape::Circle && n == 3) || (area.shape == Shape::Poly && n >= 6 && n % 2 == 0);
    if (fits) areas.push_back(std::move(area));
  }
  return areas;
}

// The link as one word of a server-map line: blanks and line ends
// percent-encoded, and a leading "(" where the line's reader would take it
// for a coordinate pair.
std::string url_word(const std::string& url, bool guardParenthesis) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    // The line readers split at blanks and line ends, so one left in the link would break it
    // apart. A space becomes %20, a guarded leading "(" becomes %28.
    bool encode = c == ' ' || c == '\t' || c == '\r' || c == '\n' || (i == 0 && c == '(' && guardParenthesis);
    if (!encode) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

std::string pair_text(int64_t x, int64_t y, bool parenthesised) {
  std::string p = std::to_string(x) + "," + std::to_string(y);
  return parenthesised ? "(" + p + ")" : p;
}

const char* server_keyword(Shape shape) {
  switch (shape) {
    case Shape::Rect: return "rect";
    case Shape::Circle: return "circle";
    case Shape::Poly: return "poly";
    case Shape::Point: return "point";
    case Shape::Default: return "default";
  }
  return "default";
}

std::string server_line(const Area& area, bool cern) {
  std::string line = server_keyword(area.shape);
  // read_line settles default lines before it looks for "(", so this link needs no guard.
  if (area.shape == Shape::Default) return line + " " + url_word(area.url, false) + "\n";
  const std::vector<int64_t>& c = area.coords;
  std::vector<std::string> parts;
  if (area.shape == Shape::Circle && cern) {
    parts = {pair_text(c[0], c[1], true), std::to_string(c[2])};
  } else if (area.shape == Shape::Circle) {
    // NCSA states no radius, so the edge point is put level with the centre, one radius to the
    // right: 10,10,5 becomes "10,10 15,10", from which read_ncsa gets 5 again.
    parts = {pair_text(c[0], c[1], false), pair_text(c[0] + c[2], c[1], false)};
  } else {
    for (size_t i = 0; i + 1 < c.size(); i += 2) parts.push_back(pair_text(c[i], c[i + 1], cern));
  }
  // NCSA lines name the link first; CERN lines last, where only a polygon's
  // reader looks for further pairs.
  std::string url = url_word(area.url, !cern || area.shape == Shape::Poly);
  if (!cern) line += " " + url;
  for (const std::string& part : parts) line += " " + part;
  if (cern) line += " " + url;
  return line + "\n";
}

std::string server_map(std::string_view text, bool cern) {
  std::string out;
  for (const Area& area : map_areas(text)) out += server_line(area, cern);
  return out;
}

}  // namespace

// Answers null for a null text, a mode out of range or a failed malloc. Text without a usable area
// still gives a buffer: an empty MAP element for kToMap, an empty string for the other modes.
char* convert_server_map_text(const char* text, size_t length, int mode) {
  if (!text || mode < kToNcsa || mode > kToMap) return nullptr;
  // A NUL ends the text as it ends a C string.
  size_t n = 0;
  while (n < length && text[n] != '\0') ++n;
  std::string_view whole(text, n);
  std::string markup = mode == kToMap ? convert(whole) : server_map(whole, mode == kToCern);
  char* answer = static_cast<char*>(std::malloc(markup.size() + 1));
  if (!answer) return nullptr;
  std::memcpy(answer, markup.c_str(), markup.size() + 1);
  return answer;
}

// Pairs with the malloc in convert_server_map_text, so delete must not be used on that buffer.
// Null is allowed, as free ignores it.
void release_server_map_text(char* text) { std::free(text); }
