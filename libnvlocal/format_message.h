// format_message: printf-like formatting where every conversion names its
// argument by position, "%1$s" to "%9$s", so that translated texts can put
// the arguments in any order.
//
// Arguments are a typed list (MessageArg), not C varargs: a conversion of
// the wrong family for its argument formats the argument's value converted,
// never reads garbage.  Conversions: c d o u x X take an integer, e f g a
// floating-point number, s a text; flags, width, precision and size
// characters pass through.  The format is walked by characters of the
// current character-length rule (char_tables.h): a two-byte character is
// copied as it stands, never taken for a conversion.
//
// Answers -1 (and leaves nothing useful) for a "%" not followed by a digit
// 1 to 9 and "$", a conversion character outside the list, more than nine conversions, a position below the
// highest used that no conversion uses, an argument missing for a used
// position, or a character the length rule finds invalid.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

class MessageArg {
 public:
  enum class Type { Integer, Real, Text };

  MessageArg(int value) : type_(Type::Integer), integer_(value) {}
  MessageArg(long value) : type_(Type::Integer), integer_(value) {}
  MessageArg(long long value) : type_(Type::Integer), integer_(value) {}
  MessageArg(unsigned value) : type_(Type::Integer), integer_(value) {}
  MessageArg(unsigned long value) : type_(Type::Integer), integer_(static_cast<long long>(value)) {}
  MessageArg(double value) : type_(Type::Real), real_(value) {}
  MessageArg(const char* value) : type_(Type::Text), text_(value ? value : "(null)") {}
  MessageArg(const std::string& value) : type_(Type::Text), text_(value.c_str()) {}

  Type type() const { return type_; }
  long long integer() const;
  double real() const;
  const char* text() const { return type_ == Type::Text ? text_ : ""; }

 private:
  Type type_;
  union {
    long long integer_;
    double real_;
    const char* text_;
  };
};

using MessageArgs = std::initializer_list<MessageArg>;

// Formats into `out` (replacing its contents); answers the length or -1.
int format_message(std::string& out, const char* format, MessageArgs args);

// Formats into a caller buffer of `size` bytes, truncating safely; answers
// the full length the result needs, or -1.
int format_message(char* destination, size_t size, const char* format, MessageArgs args);

// The formatted text, or the empty text when the format is malformed.
std::string format_message_string(const char* format, MessageArgs args);
