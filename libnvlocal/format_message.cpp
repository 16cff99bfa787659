#include "libnvlocal/format_message.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "libnvlocal/char_tables.h"

long long MessageArg::integer() const {
  switch (type_) {
    case Type::Integer:
      return integer_;
    case Type::Real:
      return static_cast<long long>(real_);
    case Type::Text:
      return 0;
  }
  return 0;
}

double MessageArg::real() const {
  switch (type_) {
    case Type::Integer:
      return static_cast<double>(integer_);
    case Type::Real:
      return real_;
    case Type::Text:
      return 0.0;
  }
  return 0.0;
}

namespace {

constexpr int kMaxConversions = 9;

bool is_integer_conversion(char c) { return std::strchr("cdouxX", c) != nullptr; }
bool is_real_conversion(char c) { return std::strchr("efg", c) != nullptr; }

// One conversion: its argument position and its C format ("%-5.2f").
struct Conversion {
  size_t literal_end;   // end of the literal text before it (in the format)
  size_t resume;        // format offset after the conversion
  int position;         // 1 to 9
  std::string spec;     // the C conversion, with the size characters dropped
  char conversion;
};

// The format was checked already, so every character is valid here.
void append_literal(std::string& out, const char* from, const char* to) {
  for (const char* p = from; p < to;) {
    int length = xml_char_length(p, static_cast<size_t>(to - p));
    if (length <= 0) return;
    out.append(p, static_cast<size_t>(length));
    if (length == 1 && *p == '%' && p + 1 < to && p[1] == '%') ++p;  // "%%" gives "%"
    p += length;
  }
}

// Integer conversions take a 32-bit argument; values that fit one keep its
// form (-1 in hexadecimal is ffffffff), wider ones are printed whole.
long long integer_argument(char conversion, long long value) {
  if (conversion == 'd' || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX))
    return value;
  return static_cast<long long>(static_cast<uint32_t>(value));
}

void append_conversion(std::string& out, const Conversion& c, const MessageArg& arg) {
  char buffer[512];
  std::string spec = c.spec;
  int n = 0;
  if (is_integer_conversion(c.conversion)) {
    if (c.conversion == 'c') {
      n = std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(arg.integer()));
    } else {
      spec.insert(spec.size() - 1, "ll");
      n = std::snprintf(buffer, sizeof buffer, spec.c_str(),
                        integer_argument(c.conversion, arg.integer()));
    }
  } else if (is_real_conversion(c.conversion)) {
    n = std::snprintf(buffer, sizeof buffer, spec.c_str(), arg.real());
  } else {
    // Texts may be long: format the width and precision by hand-off to a
    // buffer of the right size.
    const char* text = arg.text();
    int needed = std::snprintf(nullptr, 0, spec.c_str(), text);
    if (needed < 0) return;
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::snprintf(big.data(), big.size(), spec.c_str(), text);
    out.append(big.data(), static_cast<size_t>(needed));
    return;
  }
  if (n > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// Parses the conversion starting at format[at] == '%'; false when malformed.
bool parse_conversion(const char* format, size_t at, Conversion& c) {
  size_t i = at + 1;
  if (format[i] < '1' || format[i] > '9' || format[i + 1] != '$') return false;
  c.position = format[i] - '0';
  i += 2;
  c.spec = "%";
  while (format[i] && std::strchr("-+ #0123456789.", format[i])) c.spec += format[i++];
  while (format[i] && std::strchr("hlLqjzt", format[i])) ++i;  // sizes: the type is ours
  char conversion = format[i];
  if (!conversion || !(is_integer_conversion(conversion) || is_real_conversion(conversion) ||
                       conversion == 's'))
    return false;
  c.spec += conversion;
  c.conversion = conversion;
  c.resume = i + 1;
  return true;
}

}  // namespace

int format_message(std::string& out, const char* format, MessageArgs args) {
  out.clear();
  if (!format) return -1;
  std::vector<Conversion> conversions;
  const size_t length = std::strlen(format);
  size_t i = 0;
  while (i < length) {
    // A two-byte character is never taken for a conversion.
    int char_length = xml_char_length(format + i, length - i);
    if (char_length < 0) return -1;
    if (char_length == 2 || format[i] != '%') {
      i += static_cast<size_t>(char_length);
      continue;
    }
    if (format[i + 1] == '%') {
      i += 2;
      continue;
    }
    Conversion c{};
    c.literal_end = i;
    if (!parse_conversion(format, i, c)) return -1;
    if (static_cast<int>(conversions.size()) == kMaxConversions) return -1;
    conversions.push_back(c);
    i = c.resume;
  }

  int highest = 0;
  bool used[kMaxConversions + 1] = {};
  for (const Conversion& c : conversions) {
    used[c.position] = true;
    highest = std::max(highest, c.position);
  }
  for (int p = 1; p <= highest; ++p)
    if (!used[p]) return -1;
  if (highest > static_cast<int>(args.size())) return -1;

  const MessageArg* arg = args.begin();
  size_t literal_start = 0;
  for (const Conversion& c : conversions) {
    append_literal(out, format + literal_start, format + c.literal_end);
    append_conversion(out, c, arg[c.position - 1]);
    literal_start = c.resume;
  }
  append_literal(out, format + literal_start, format + length);
  return static_cast<int>(out.size());
}

int format_message(char* destination, size_t size, const char* format, MessageArgs args) {
  std::string out;
  int n = format_message(out, format, args);
  if (n < 0) {
    if (size) destination[0] = '\0';
    return -1;
  }
  if (size) {
    size_t copy = std::min(out.size(), size - 1);
    std::memcpy(destination, out.data(), copy);
    destination[copy] = '\0';
  }
  return n;
}

std::string format_message_string(const char* format, MessageArgs args) {
  std::string out;
  if (format_message(out, format, args) < 0) out.clear();
  return out;
}
