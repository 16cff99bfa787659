/*
 * Builds one datum per call from a port's characters by recursive descent, and turns number text
 * into number cells. psi_read takes the port, lets the collector run if no cell is free, and calls
 * read_datum, which switches the collector off and starts a fresh Reader. Reader::datum picks list
 * or atom, and nested data calls back into datum. Marker cells travel up the same return path as
 * data: BAD for a recorded error, ENDF for end of input, EOL for a closing bracket. Tokens that
 * look numeric go to parse_number first; what it declines becomes a symbol.
 */
#include "libpsi/read.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/hooks.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

// While set, the pairs, strings and vectors built by the reader go through make_readonly.
bool literal_readonly = false;

// Lists and vectors nest through native recursion: bound it so that hostile
// input is an error, not a stack overflow.
constexpr int kMaxNesting = 4096;
// One-shot flag: the next psi_read clears it and may then skip a leading "#!" line.
bool first_expression = false;

bool is_whitespace(int c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
// End of input (negative) counts as a delimiter, so token loops stop there without a separate
// test; the unget that follows does nothing, because port_ungetc ignores negative values.
bool is_delimiter(int c) {
  return c < 0 || (c >= 0 && c <= 32) || c == '"' || c == '(' || c == ')' || c == ';' ||
         c == '[' || c == ']' || c == '{' || c == '}';
}
bool is_alnum(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Collector off for the duration; on again in every case.
struct CollectorOff {
  // Member initialisers run before the constructor body, so this saves the old state before gcon
  // is cleared. Restoring the saved value lets guards nest.
  bool was = gcon;
  CollectorOff() { gcon = false; }
  ~CollectorOff() { gcon = was; }
};

Cell* literal(Cell* c) {
  if (literal_readonly) make_readonly(c);
  return c;
}

class Reader {
 public:
  explicit Reader(Cell* port) : port_(port) {}
  Cell* datum();

 private:
  int get() { return port_getc(port_); }
  void unget(int c) { port_ungetc(c, port_); }
  int skip_whitespace();
  Cell* list(int close);
  Cell* vector();
  Cell* string();
  Cell* character();
  Cell* quoted(Cell* symbol);
  Cell* atom(int first);
  Cell* token_datum(const std::string& token);
  Cell* too_deep() {
    return psi_error_obj("SYNTAX", "psi", "read", make_cstring("nesting too deep"));
  }

  Cell* port_;
  // Brackets opened and not yet closed. It is raised where an opener is consumed and lowered where
  // the closer is, so it both limits recursion and reveals a stray closer.
  int depth_ = 0;
  // Counted apart from depth_ because a quote has no closer to lower it: mixed into depth_, it
  // would upset the bracket balance. Both counters bound native recursion, each at kMaxNesting.
  int quote_depth_ = 0;
};

int Reader::skip_whitespace() {
  for (;;) {
    int c = get();
    if (c < 0) return c;
    if (is_whitespace(c)) continue;
    if (c == ';') {
      while (c >= 0 && c != 10 && c != 13) c = get();
      continue;
    }
    return c;
  }
}

// datum := list | ")" | atom
Cell* Reader::datum() {
  int c = skip_whitespace();
  if (c < 0) return ENDF;
  if (c == '(' || c == '[') {
    if (++depth_ > kMaxNesting) return too_deep();
    return list(c == '(' ? ')' : ']');
  }
  // A closer is handed to the caller as EOL: list ends on it, quoted rejects it. With nothing open
  // the count would drop below zero, which marks the closer as stray.
  if (c == ')' || c == ']') {
    if (--depth_ < 0) {
      depth_ = 0;
      return psi_error("UNXPRPAR", "psi", "read");
    }
    return EOL;
  }
  return atom(c);
}

// list := datum* ["." datum] close
Cell* Reader::list(int) {
  // The opener is already consumed and counted in depth_. Either closer ends the list, so "(a b]"
  // reads as (a b). New pairs are linked at tail, and head stays Pnil until the first one.
  Cell* head = Pnil;
  Cell* tail = Pnil;
  for (;;) {
    Cell* item = datum();
    if (item == BAD) return BAD;
    if (item == EOL) return head;
    if (item == ENDF) return psi_error("UNXPEOFL", "psi", "rlist");
    if (item == sym.s_dot) {
      // Requiring an element before the dot also ensures that tail is a pair when set_cdr runs
      // below.
      if (head == Pnil) return psi_error("BADFIRDOT", "psi", "rlist");
      Cell* rest = datum();
      if (rest == BAD) return BAD;
      if (rest == ENDF) return psi_error("UNXPEOFL", "psi", "rlist");
      if (rest == EOL) return psi_error("BADDOTPAR", "psi", "rlist");
      set_cdr(tail, rest);
      // Only whitespace and comments may stand between the datum after the dot and the closer.
      int c = skip_whitespace();
      if (c < 0) return psi_error("UNXPEOFL", "psi", "rlist");
      if (c != ')' && c != ']') {
        unget(c);
        return psi_error("BADPAIR", "psi", "rlist");
      }
      // This closer was taken by skip_whitespace and not by datum, so the count is lowered here.
      // Otherwise each dotted pair would leave depth_ one too high, and a long list of them would
      // end in "nesting too deep".
      --depth_;
      return head;
    }
    Cell* pair = literal(cons(item, Pnil));
    if (head == Pnil)
      head = pair;
    else
      set_cdr(tail, pair);
    tail = pair;
  }
}

Cell* Reader::vector() {
  // list does not count its own opener; the matching decrement happens in datum when the closer
  // arrives.
  if (++depth_ > kMaxNesting) return too_deep();
  Cell* items = list(')');
  if (items == BAD) return BAD;
  return literal(list_to_vector(items));
}

Cell* Reader::string() {
  std::string text;
  for (;;) {
    int c = get();
    if (c < 0) return psi_error("UNXPEOFS", "psi", "rstring");
    if (c == '"') break;
    if (c == '\\') {
      c = get();
      if (c < 0) return psi_error("UNXPEOFS", "psi", "rstring");
      // Reached only after a backslash, so an escaped quote is added to the text and does not end
      // the string. Characters without a case here stand for themselves.
      switch (c) {
        case 'a': c = 7; break;
        case 'b': c = 8; break;
        case 'f': c = 12; break;
        case 'n': c = 10; break;
        case 'r': c = 13; break;
        case 't': c = 9; break;
        default: break;
      }
    }
    text += static_cast<char>(c);
  }
  return literal(make_string_n(text.data(), static_cast<intptr_t>(text.size())));
}

struct CharName {
  const char* name;
  int code;
};
constexpr CharName kCharNames[] = {{"space", 32},    {"newline", 10},  {"return", 13},
                                   {"tab", 9},       {"formfeed", 12}, {"backspace", 8},
                                   {"linefeed", 10}};

int radix_of(int c) {
  switch (c | 0x20) {
    case 'b': return 2;
    case 'd': return 10;
    case 'o': return 8;
    case 'x': return 16;
    default: return 0;
  }
}

// char := "#\" (alnum+ | any)
Cell* Reader::character() {
  int c = get();
  if (c < 0) return psi_error("UNXPEOF", "psi", "read");
  if (!is_alnum(c)) return make_char(c);
  std::string name(1, static_cast<char>(c));
  for (;;) {
    c = get();
    if (!is_alnum(c)) {
      unget(c);
      break;
    }
    if (name.size() >= 1023) return psi_error("NAMTOOLONG", "psi", "rchar");
    name += static_cast<char>(c);
  }
  // A single letter is that character with its case kept; "#\x" is the letter, and a radix prefix
  // needs at least one digit after it.
  if (name.size() == 1) return make_char(static_cast<unsigned char>(name[0]));
  for (const CharName& n : kCharNames)
    if (compare_ci(name.c_str(), n.name) == 0) return make_char(n.code);
  // A radix letter followed by digits gives the code: "x41" goes 4, then 4 * 16 + 1 = 65. Codes
  // above 255 stop the loop, so "x100" (256) ends as BADNAME and code cannot overflow.
  int radix = radix_of(name[0]);
  if (radix) {
    long code = 0;
    bool ok = true;
    for (size_t i = 1; i < name.size() && ok; ++i) {
      int ch = name[i] | 0x20;
      int digit = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : 99;
      if (digit >= radix) ok = false;
      code = code * radix + digit;
      if (code > 255) ok = false;
    }
    if (ok) return make_char(static_cast<int>(code));
  }
  return psi_error_obj("BADNAME", "psi", "rchar",
                       make_string_n(name.data(), static_cast<intptr_t>(name.size())));
}

Cell* Reader::quoted(Cell* symbol) {
  if (++quote_depth_ > kMaxNesting) return too_deep();
  Cell* d = datum();
  --quote_depth_;
  if (d == BAD) return BAD;
  // A quote must be followed by a datum, so "(a ')" is an error here and the EOL never reaches
  // list.
  if (d == ENDF || d == EOL) return psi_error("UNXPEOF", "psi", "rquote");
  return literal(cons(symbol, literal(cons(d, Pnil))));
}

Cell* Reader::atom(int first) {
  switch (first) {
    case '"':
      return string();
    case '\'':
      return quoted(sym.s_quote);
    case '`':
      return quoted(sym.s_quasiquote);
    case ',': {
      int c = get();
      if (c == '@') return quoted(sym.s_unquote_splicing);
      unget(c);
      return quoted(sym.s_unquote);
    }
    case '#': {
      int c = get();
      if (c == '(' || c == '[') return vector();
      if (c == '\\') return character();
      // Not a vector or character: the second character goes back so that the token loop below
      // collects it after the "#".
      unget(c);
      break;
    }
    default:
      break;
  }
  // The first character is taken without a delimiter test, so a stray "{" still consumes input and
  // the reader moves on.
  std::string token(1, static_cast<char>(first));
  for (;;) {
    int c = get();
    if (is_delimiter(c)) {
      unget(c);
      break;
    }
    token += static_cast<char>(c);
  }
  return token_datum(token);
}

Cell* Reader::token_datum(const std::string& token) {
  char first = token[0];
  if (token == "#t" || token == "#T") return Ptrue;
  if (token == "#f" || token == "#F") return Pfalse;
  // Only a candidate test. A lone "+", "-" or "." is left out and becomes a symbol, which is how
  // list comes to see the dot; "1+" is tried as a number, gives NON and falls through to intern.
  bool numeric = (first >= '0' && first <= '9') ||
                 (token.size() > 1 && (first == '#' || first == '+' || first == '-' || first == '.'));
  if (numeric) {
    Cell* n = parse_number(token.data(), token.size(), 10);
    if (n != NON) return n;
  }
  // Tokens starting with "#!" are let through as symbols so that psi_read can recognise a script's
  // first line.
  if (first == '#' && !(token.size() > 1 && token[1] == '!'))
    return psi_error_obj("SYNTAX", "psi", "read",
                         make_string_n(token.data(), static_cast<intptr_t>(token.size())));
  return intern(token.c_str());
}

int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// What scan_number finds in the text, before any number type is chosen. Magnitudes are unsigned
// here and the sign is kept in negative; only exponent carries its own sign.
struct NumberParts {
  int radix = 10;
  bool exact = false;
  bool inexact = false;
  bool negative = false;
  int64_t integer = 0;
  bool integer_overflow = false;
  bool ratio = false;
  int64_t denominator = 0;
  bool has_fraction = false;
  int64_t fraction = 0;
  int64_t scale = 1;
  bool has_exponent = false;
  int64_t exponent = 0;
  // Digits of the integer and fraction parts together; zero means that the text is no number.
  int digits = 0;
};

// Far above the int32 range, yet low enough that one more step of value * radix + digit fits in
// int64_t for the radixes up to 16.
constexpr int64_t kClamp = int64_t{1} << 40;

void accumulate(int64_t& value, int digit, int radix, bool& overflow) {
  value = value * radix + digit;
  if (value > kClamp) {
    overflow = true;
    value = kClamp;
  }
}

// number := [prefix] [sign] digits [("/" digits) | ("." digits)] [exponent]
bool scan_number(const char* text, size_t length, NumberParts& n, size_t& start) {
  size_t i = 0;
  if (i + 1 < length && text[i] == '#') {
    switch (text[i + 1]) {
      case 'b': case 'B': n.radix = 2; break;
      case 'd': case 'D': n.radix = 10; break;
      case 'o': case 'O': n.radix = 8; break;
      case 'x': case 'X': n.radix = 16; break;
      case 'e': n.exact = true; break;
      case 'i': n.inexact = true; break;
      default: return false;
    }
    i += 2;
  }
  // The text after the prefix starts here, sign included; parse_number passes this part on to the
  // number types.
  start = i;
  if (i < length && (text[i] == '+' || text[i] == '-')) n.negative = text[i++] == '-';
  bool overflow = false;
  for (; i < length && digit_value(text[i]) < n.radix; ++i, ++n.digits)
    accumulate(n.integer, digit_value(text[i]), n.radix, n.integer_overflow);
  if (i < length && text[i] == '/') {
    n.ratio = true;
    for (++i; i < length && digit_value(text[i]) < n.radix; ++i)
      accumulate(n.denominator, digit_value(text[i]), n.radix, overflow);
  } else if (i < length && text[i] == '.') {
    if (n.radix != 10) return false;
    n.has_fraction = true;
    for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++n.digits) {
      // Stops gathering once scale reaches 10^13, so thirteen fraction digits are kept. Later
      // digits are still consumed, and the number types get them through the text.
      if (n.scale < kClamp) {
        n.fraction = n.fraction * 10 + (text[i] - '0');
        n.scale *= 10;
      }
    }
  }
  if (i < length && (text[i] == 'e' || text[i] == 'E')) {
    if (n.radix != 10) return false;
    n.has_exponent = true;
    bool negative_exponent = false;
    ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    int exponent_digits = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++exponent_digits)
      accumulate(n.exponent, text[i] - '0', 10, overflow);
    // An "e" without digits is no exponent, so "1e" is not a number and ends up as a symbol.
    if (!exponent_digits) return false;
    if (negative_exponent) n.exponent = -n.exponent;
  }
  // The whole text must be used up: "12ab" stops at "a" and is rejected.
  return i == length && n.digits > 0;
}

// An integer or ratio of another radix ([sign] digits [/ digits]) written
// in decimal, each part exact up to 2^53.
std::string in_decimal(const std::string& text, int radix) {
  double parts[2] = {0, 0};
  int part = 0;
  for (char c : text) {
    if (c == '/') part = 1;
    int digit = digit_value(c);
    // The sign and the slash have digit_value 99 and are passed over. For "-1F/A" in radix 16 the
    // parts become 31 and 10, printed as "-31/10".
    if (digit < radix) parts[part] = parts[part] * radix + digit;
  }
  char out[80];
  const char* sign = !text.empty() && text[0] == '-' ? "-" : "";
  if (part == 0)
    std::snprintf(out, sizeof out, "%s%.17g", sign, parts[0]);
  else
    std::snprintf(out, sizeof out, "%s%.17g/%.17g", sign, parts[0], parts[1]);
  return out;
}

int32_t clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

Cell* parse_number(const char* text, size_t length, int radix, bool errors) {
  NumberParts n;
  if (radix) n.radix = radix;
  size_t start = 0;
  if (!scan_number(text, length, n, start)) return NON;
  // A number no installed type can hold: a reader error, or no number.
  auto none = [errors](const char* symbol, const char* primitive) {
    return errors ? psi_error(symbol, "psi", primitive) : NON;
  };
  int64_t integer = n.negative ? -n.integer : n.integer;
  // An integer part of 0 cannot carry the minus sign, so the fraction takes it: "-0.5" gives 0 and
  // -5 with scale 10, while "-2.5" gives -2 and 5.
  int64_t fraction = (n.negative && n.integer == 0) ? -n.fraction : n.fraction;
  // Judged by value and not by spelling, so "2.0" and "2e0" also come out as the fixnum 2; an
  // inexact prefix rules this out.
  bool plain = !n.ratio && n.fraction == 0 && n.exponent == 0 && !n.inexact;
  bool fits = !n.integer_overflow && integer >= INT32_MIN && integer <= INT32_MAX;
  NumberText parts{text + start, clamp32(integer), clamp32(fraction), clamp32(n.scale),
                   clamp32(n.exponent)};
  if (plain && fits) return make_fixnum(static_cast<int32_t>(integer));
  if (n.ratio && !n.inexact) {
    if (numtype_implemented(static_cast<int>(CellType::Ratnum))) {
      parts.fraction = clamp32(n.denominator);
      return number_hooks().make_rational(parts);
    }
    return none("FIXNUMFRAC", "read (a number)");
  }
  // Exact integers in fixnum range and exact ratios have returned above, so this catches input
  // such as "#e1.5".
  if (n.exact) return none("BADNUMBER", "read (exact number)");
  if (n.ratio && n.denominator == 0) return none("BADNUMBER", "read (a number)");
  // The other types read the decimal text, ended here (the text need not
  // be): in another radix (an integer or a ratio) its value in decimal.
  std::string decimal(text + start, length - start);
  if (n.radix != 10) decimal = in_decimal(decimal, n.radix);
  parts.text = decimal.c_str();
  if (n.ratio) parts.scale = clamp32(n.denominator);
  // The integer part must fit; a number such as "3000000000.5" goes on to the floating-point type.
  if (numtype_implemented(static_cast<int>(CellType::Fixptnum)) && fits)
    return number_hooks().make_fixpt(parts);
  if (numtype_implemented(static_cast<int>(CellType::Flonum)))
    return number_hooks().make_float(parts);
  // Integers too large for a fixnum are never wrapped.
  if (plain || (!n.has_fraction && !n.has_exponent)) return none("BADNUMBER", "read (a number)");
  if (n.has_exponent) return none("FIXNUMEXP", "read (a number)");
  return none("FIXNUMFRAC", "read (a number)");
}

// Answers the old setting so that a caller can restore it.
bool set_literal_readonly(bool on) {
  bool old = literal_readonly;
  literal_readonly = on;
  return old;
}

void set_first_expression() { first_expression = true; }

Cell* read_datum(Cell* port) {
  if (port_is_closed(port)) return psi_error_obj("CLOSED_PORT", "psi", "read-char", port);
  // Half-built structures are held only in local variables of the Reader methods, so no collection
  // may run until the datum is complete.
  CollectorOff off;
  Reader reader(port);
  Cell* d = reader.datum();
  if (d == EOL) return psi_error("UNXPRPAR", "psi", "read");
  return d;
}

Cell* psi_read(Cell* port) {
  if (port_is_closed(port)) return psi_error_obj("CLOSED_PORT", "psi", "read", port);
  // The last chance to collect before read_datum turns the collector off.
  if (gcon && free_cell_count() == 0) collect_garbage();
  // Cleared before reading, so the flag is used up even when this read fails.
  bool first = first_expression;
  first_expression = false;
  for (;;) {
    Cell* d = read_datum(port);
    FILE* stream = port_stream(port);
    // String and console ports have no stream, so the null test must come before fileno, and
    // is_symbol before symbol_name, since d may be BAD or ENDF.
    bool skip = first && stream && !port_is_terminal(fileno(stream)) && is_symbol(d) &&
                std::strncmp(symbol_name(d), "#!", 2) == 0;
    if (!skip) return d;
    first = false;
    // The symbol ended at a delimiter that was pushed back. If that was the newline, it is the
    // first character read here, and the next line is left alone.
    for (int c = port_getc(port); c >= 0 && c != 10 && c != 13; c = port_getc(port)) {
    }
  }
}
