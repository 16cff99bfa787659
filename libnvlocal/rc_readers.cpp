/*
 * Turns the text that getrc_string finds into numbers, booleans and lists, and stores lists back
 * through setrc. The std::string forms do the parsing, and the C forms copy their result with
 * copy_or_raise into memory the caller frees. Lists come in two shapes, one ";"-separated text or
 * numbered settings read until the first gap, and the reader and writer of each shape must agree
 * on separator and numbering.
 */
#include "libnvlocal/rc_readers.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_report.h"
#include "libnvlocal/rc_save.h"

namespace {

constexpr size_t kJoinedLimit = 1023;
// Leaves room in a long long for one more digit and for the change of sign.
constexpr long long kSaturation = 1LL << 62;

// A std::malloc'd copy, raising out of memory when it cannot be made.
char* copy_or_raise(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  raise_if_null(copy);
  if (!copy) return nullptr;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Leading blanks, a sign and digits; saturates instead of overflowing.
long long read_decimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // "-12abc" reads as -12 and "abc" as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value < kSaturation / 10 ? value * 10 + (text[i] - '0') : kSaturation;
  return negative ? -value : value;
}

bool equals_ignoring_case(const std::string& text, const char* word) {
  return strcasecmp(text.c_str(), word) == 0;
}

// Pads to four digits, so counter 2 of "fav" gives "fav_0002"; from 10000 on the number simply
// gets wider.
std::string numbered_name(const char* name, int counter) {
  return rc_format("%s_%04d", name, counter);
}

}  // namespace

char* getrc_strdup(const char* name, const char* default_value) {
  std::optional<std::string> text = getrc_string(name, default_value);
  // When the lookup gives nothing, the default is used as it stands, without expansion.
  if (!text && default_value) text = default_value;
  return text ? copy_or_raise(*text) : nullptr;
}

int getrc_int_bounded(const char* name, long default_value, long minimum, long maximum) {
  // Looked up without a default: a missing setting gives the default as
  // it is, not clamped.
  std::optional<std::string> text = getrc_string(name, nullptr);
  if (!text) return static_cast<int>(default_value);
  // The comparison is made in long long, before the cast to int. With the bounds 1 and 10, "50"
  // gives 10, and "abc" reads as 0 and gives 1.
  long long value = read_decimal(*text);
  if (value < minimum) return static_cast<int>(minimum);
  if (value > maximum) return static_cast<int>(maximum);
  return static_cast<int>(value);
}

bool getrc_bool(const char* name, bool default_value) {
  // The default goes in as text, so a missing setting passes through the same comparisons as a
  // stored one.
  std::optional<std::string> text = getrc_string(name, default_value ? "YES" : "NO");
  if (!text) return default_value;
  if (equals_ignoring_case(*text, "NO") || equals_ignoring_case(*text, "FALSE") || *text == "0")
    return false;
  if (equals_ignoring_case(*text, "YES") || equals_ignoring_case(*text, "TRUE") || *text == "1")
    return true;
  return default_value;
}

// Stops at the first gap: with "a", "b" and "d" under 0001, 0002 and 0004, the result is "a;b".
// The default is copied without expansion.
std::optional<std::string> getrc_numbered_list_string(const char* name, const char* default_value) {
  std::optional<std::string> first = getrc_string(numbered_name(name, 1).c_str(), nullptr);
  if (!first) return default_value ? std::optional<std::string>(default_value) : std::nullopt;
  std::string joined = *first;
  if (first->empty()) return joined;
  for (int counter = 2;; ++counter) {
    std::optional<std::string> item = getrc_string(numbered_name(name, counter).c_str(), nullptr);
    if (!item || item->empty()) return joined;
    joined += ';';
    joined += *item;
  }
}

char* getrc_numbered_list(const char* name, const char* default_value) {
  std::optional<std::string> list = getrc_numbered_list_string(name, default_value);
  return list ? copy_or_raise(*list) : nullptr;
}

// "a;b" stores "a" under 0001, "b" under 0002 and "" under 0003. The empty entry ends the list for
// the reader, so higher numbers left from a longer list are not read. A null list stores just the
// empty 0001.
int setrc_numbered_list(const char* name, const char* list) {
  int counter = 1;
  if (list) {
    std::string_view rest(list);
    while (true) {
      size_t end = rest.find(';');
      std::string item(rest.substr(0, end));
      setrc(numbered_name(name, counter++).c_str(), item.c_str());
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return setrc(numbered_name(name, counter).c_str(), "");
}

char** getrc_word_list(const char* name, const char* default_value) {
  std::optional<std::string> text = getrc_string(name, default_value);
  if (!text && default_value) text = default_value;
  if (!text) return nullptr;
  std::vector<std::string> items;
  for (int n = 0;; ++n) {
    std::optional<std::string> item = nth_list_item_string(text->c_str(), n);
    if (!item) break;
    items.push_back(*item);
  }
  // The extra zeroed slot is the null that ends the array; a text without items gives an array
  // holding only that null.
  char** array = static_cast<char**>(std::calloc(items.size() + 1, sizeof(char*)));
  raise_if_null(array);
  if (!array) return nullptr;
  for (size_t i = 0; i < items.size(); ++i) array[i] = copy_or_raise(items[i]);
  return array;
}

int setrc_joined(const char* name, const char* const* texts) {
  std::string joined;
  for (size_t i = 0; texts && texts[i]; ++i) {
    // Counts the separator too: 1000 characters joined so far and a text of 22 make 1023, which no
    // longer fits.
    size_t length = joined.size() + (i ? 1 : 0) + std::strlen(texts[i]);
    if (length >= kJoinedLimit) break;
    if (i) joined += ';';
    joined += texts[i];
  }
  return setrc(name, joined.c_str());
}

// Items of spaces only are not counted, so item 1 of " a; ;b " is "b ".
std::optional<std::string> nth_list_item_string(const char* text, int n) {
  if (!text || !*text || n < 0) return std::nullopt;
  std::string_view rest(text);
  int counted = 0;
  while (true) {
    size_t end = rest.find(';');
    std::string_view item = rest.substr(0, end);
    size_t start = item.find_first_not_of(' ');
    if (start != std::string_view::npos) {
      if (counted == n) return std::string(item.substr(start));
      ++counted;
    }
    if (end == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(end + 1);
  }
}

char* nth_list_item(const char* text, int n) {
  std::optional<std::string> item = nth_list_item_string(text, n);
  return item ? copy_or_raise(*item) : nullptr;
}
