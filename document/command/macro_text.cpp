#include "document/command/macro_text.h"

std::string escape_macro_string(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    if (*p == '"' || *p == '\\') out.push_back('\\');
    out.push_back(*p);
  }
  return out;
}

std::string quote_macro_string(const char* text) { return escape_macro_string(text); }

// Appended, not a literal + string: GCC 12 at -O3 warns falsely of an
// overlap (-Wrestrict) in the literal form, here and in the callers.
std::string macro_string_literal(const char* text) {
  std::string out(1, '"');
  out += escape_macro_string(text);
  out += '"';
  return out;
}

std::string format_command_call(const char* name, const char* argument, bool quoted) {
  std::string call = "(";
  call += name ? name : "";
  if (argument) {
    call += ' ';
    if (quoted) {
      call += '"';
      call += escape_macro_string(argument);
      call += '"';
    } else {
      call += argument;
    }
  }
  call += ')';
  return call;
}

bool is_blank_text(const char* text) {
  if (!text) return true;
  for (const char* p = text; *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '\f') return false;
  return true;
}
