// The module "regular-expressions": compiled regular expressions as script
// values (alien cells owning their program), matching, reading ports up to
// a delimiter, substitution, splitting, and decimal, alphabetic and Roman
// number formats.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "libnvlocal/regexp.h"
#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/hooks.h"
#include "libpsi/prim_util.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace {

// Registers primitives that let scripts compile a regular expression once and reuse it. The
// compiled program lives in an alien cell, and a search records its match bounds in that same
// program, so callers read `start` and `end` straight after a successful search and before the
// next one on it. Most primitives check their arguments first and answer an error for a bad one,
// while a pattern that doesn't match gives an ordinary value such as #f or the unchanged subject.
// The number formatter shares only the module and the argument checks.
constexpr const char* kModule = "regular-expressions";

// Type tag given out by init_regular_expressions; 0 means not registered yet.
int regexp_type = 0;

Cell* err(const char* symbol, const char* prim, Cell* object) {
  return psi_error_obj(symbol, kModule, prim, object);
}
Cell* invargs(const char* prim, Cell* object) { return err("INVARGS", prim, object); }

// The cell is the sole owner of its program. Nulling the pointer makes a second call harmless,
// since deleting null does nothing.
void destroy_regexp(Cell* c) {
  delete static_cast<RegexpProgram*>(c->d.v);
  c->d.v = nullptr;
}

int print_regexp(Cell* c, Cell* port, int) {
  char text[48];
  std::snprintf(text, sizeof text, "#<regexp 0x%lx>", static_cast<unsigned long>(c->d.i));
  port_puts(text, port);
  return 1;
}

// The test for a nonzero regexp_type keeps an alien cell with tag 0 from passing as a regexp
// before the type is registered.
bool is_regexp(const Cell* c) {
  return is(c, CellType::AlienPointer) && regexp_type && c->a.i == regexp_type;
}
RegexpProgram* program_of(const Cell* c) { return static_cast<RegexpProgram*>(c->d.v); }

// ---- compiling and matching -----------------------------------------------

Cell* p_regexp_p(Cell* a) { return boolean(is_regexp(arg1(a))); }

// Reading the message also resets it, so it must be copied into a Scheme string before
// regexp_error(nullptr) runs.
Cell* p_regerror(Cell*) {
  const char* message = regexp_error_message();
  if (!message) return Pfalse;
  Cell* s = make_cstring(message);
  regexp_error(nullptr);
  return s;
}

Cell* p_regcomp(Cell* a) {
  if (!is_string_like(arg1(a))) return invargs("regcomp", arg1(a));
  std::unique_ptr<RegexpProgram> program = regexp_compile(string_bytes(arg1(a)));
  if (!program) return Pfalse;
  // release() hands the program to the new cell; from here on destroy_regexp frees it.
  return newalien(regexp_type, program.release());
}

// Answers a list of (start end) byte offsets, the whole match first and then the groups, or #f
// without a match. The list stops at the first group that took no part, so later groups are left
// out even if they matched.
Cell* p_regexec(Cell* a) {
  if (!is_regexp(arg1(a))) return invargs("*regexec*", arg1(a));
  if (!is_string_like(arg2(a))) return invargs("*regexec*", arg2(a));
  RegexpProgram* p = program_of(arg1(a));
  const char* text = string_bytes(arg2(a));
  if (!regexp_execute(p, text)) return Pfalse;
  int groups = 0;
  while (groups < regexp_detail::kGroupSlots && p->start[groups] && p->end[groups]) ++groups;
  // Each group takes three pairs: two for its offset list and one to link it into the result.
  // Building from the last group backwards puts the whole match at the front.
  need_cells(groups * 3 + 1);
  Cell* result = Pnil;
  for (int g = groups; g > 0; --g) {
    Cell* span = list2(make_fixnum(static_cast<int32_t>(p->start[g - 1] - text)),
                       make_fixnum(static_cast<int32_t>(p->end[g - 1] - text)));
    result = cons(span, result);
  }
  need_cells(0);
  return result;
}

bool matches_whole_char(Cell* candidate, const char* text, intptr_t length) {
  // The unsigned cast keeps bytes above 127 from comparing as negative numbers where char is
  // signed.
  return length == 1 && static_cast<unsigned char>(text[0]) == char_code(candidate);
}

// Answers the first candidate that matches, as the object itself, so the caller can tell which one
// it was. A character must equal the whole subject, while a regexp is run on the text. Candidates
// are checked one at a time, so a bad one after the match goes unreported.
Cell* p_regmatch(Cell* a) {
  if (a == Pnil) return err("LESSARGS", "*regmatch*", a);
  Cell* subject = arg1(a);
  char one[2] = {};
  const char* text;
  intptr_t length;
  if (is(subject, CellType::Char)) {
    one[0] = static_cast<char>(char_code(subject));
    text = one;
    length = 1;
  } else if (is_string_like(subject)) {
    text = string_bytes(subject);
    length = string_length(subject);
  } else {
    return invargs("*regmatch*", subject);
  }
  for (Cell* p = cdr(a); is_pair(p); p = cdr(p)) {
    Cell* c = car(p);
    if (is(c, CellType::Char)) {
      if (matches_whole_char(c, text, length)) return c;
    } else if (is_regexp(c)) {
      if (regexp_execute(program_of(c), text)) return c;
    } else {
      return invargs("*regmatch*", c);
    }
  }
  return Pfalse;
}

// ---- delimiter readers ------------------------------------------------------

bool at_end_of_input(Cell* port) {
  if (is(port, CellType::InputString)) return mfile_is_exhausted(port_mfile(port));
  if (port->d.i == kConsoleChannel) return true;  // the console has no input
  // feof turns true only after a read has hit the end, so an unread empty file gets past this
  // test; the negative port_getc result in delimited covers that case.
  return std::feof(port_stream(port));
}

// A regexp sees one character at a time, so `[,;]` works as a set of delimiters but `ab` can never
// match.
bool is_delimiter(int c, Cell* delimiter) {
  if (is(delimiter, CellType::Char)) return c == char_code(delimiter);
  char one[2] = {static_cast<char>(c), 0};
  return regexp_execute(program_of(delimiter), one);
}

// Reads up to the delimiter (pushed back); false when input ended first.
Cell* delimited(Cell* a, bool collect, const char* prim) {
  Cell* port = arg1(a);
  Cell* delimiter = arg2(a);
  if (!is(port, CellType::InputPort) && !is(port, CellType::InputString) &&
      !is(port, CellType::IoPort))
    return invargs(prim, port);
  if (port_is_closed(port)) return err("CLOSED_PORT", prim, port);
  if (!is(delimiter, CellType::Char) && !is_regexp(delimiter)) return invargs(prim, delimiter);
  if (at_end_of_input(port)) return Peof;
  std::string text;
  for (;;) {
    int c = port_getc(port);
    if (c < 0) break;
    if (is_delimiter(c, delimiter)) {
      // The delimiter goes back to the port, so the next read sees it again; a caller that loops
      // must consume it first.
      port_ungetc(c, port);
      if (!collect) return make_char(c);
      return make_string_n(text.data(), static_cast<intptr_t>(text.size()));
    }
    if (collect) text += static_cast<char>(c);
  }
  // At end of input, text already collected is still answered as a string, and the end-of-file
  // object comes only when there is none. A delimiter found at once gives an empty string instead,
  // which keeps the two cases apart.
  if (!collect || text.empty()) return Peof;
  return make_string_n(text.data(), static_cast<intptr_t>(text.size()));
}

Cell* p_read_to_delimiter(Cell* a) { return delimited(a, true, "*read-to-delimiter*"); }
Cell* p_skip_to_delimiter(Cell* a) { return delimited(a, false, "*skip-to-delimiter*"); }

// ---- substitution and splitting ---------------------------------------------

Cell* p_sub(Cell* a) {
  const char* prim = "*sub*";
  if (a == Pnil) return err("LESSARGS", prim, a);
  Cell* subject = arg1(a);
  if (!is_string_like(subject)) return invargs(prim, subject);
  if (!is_pair(cdr(a)) || !is_pair(cddr(a))) return err("LESSARGS", prim, a);
  Cell* re = arg2(a);
  Cell* replacement = arg3(a);
  if (!is_regexp(re)) return invargs(prim, re);
  if (!is_string_like(replacement)) return invargs(prim, replacement);
  // 0 replaces every match; a positive n replaces only the n-th. With n = 2, replacing `-` by `+`
  // in "a-b-c" copies "a-", then "b", adds "+", stops, and appends the rest: "a-b+c".
  long only = 0;
  Cell* rest = cdr(cddr(a));
  if (rest != Pnil) {
    Cell* n = car(rest);
    if (is_fixnum(n))
      only = fixnum_value(n);
    else if (is_number(n) && number_hooks().n2long)
      only = number_hooks().n2long(n, prim);
    else
      return invargs(prim, n);
    if (only < 1) return err("RANGECHECK", prim, n);
    if (cdr(rest) != Pnil) return err("MOREARGS", prim, cdr(rest));
  }
  RegexpProgram* p = program_of(re);
  const char* text = string_bytes(subject);
  const char* templ = string_bytes(replacement);
  std::string out;
  std::string expansion;
  const char* scan = text;
  long count = 0;
  for (;;) {
    if (!regexp_execute(p, scan)) break;
    const char* start = p->start[0];
    const char* end = p->end[0];
    // An empty match would leave `scan` where it is and repeat forever, so replacing all matches
    // ends in an error, even after earlier replacements.
    if (only == 0 && start == end) return psi_error("REGEXLOOP", kModule, prim);
    ++count;
    out.append(scan, start);
    if (only == 0 || count == only) {
      if (!regsub(p, templ, expansion)) return psi_error("NO_MEM", kModule, prim);
      out += expansion;
    } else {
      out.append(start, end);
    }
    scan = end;
    if (only && count == only) break;
    if (start == end) {  // looking for the n-th match: step over an empty one
      if (!*scan) break;
      out += *scan++;
    }
    if (!*scan) break;
  }
  bool matched = count > 0;
  // Without a match the subject itself is returned, not a copy. If there are matches but fewer
  // than n, the result is a new string with the same text.
  if (!matched) return subject;
  out += scan;
  return make_string_n(out.data(), static_cast<intptr_t>(out.size()));
}

// Answers the pieces between matches, keeping empty ones: splitting ",a," at `,` gives "", "a" and
// "". An empty subject gives a list of one empty string.
Cell* p_split(Cell* a) {
  const char* prim = "*split*";
  if (!is_regexp(arg1(a))) return invargs(prim, arg1(a));
  if (!is_string_like(arg2(a))) return invargs(prim, arg2(a));
  RegexpProgram* p = program_of(arg1(a));
  // The scan pointers and match bounds point into this private copy, so they stay valid while the
  // loop allocates cells.
  std::string text(string_bytes(arg2(a)));
  GcBracket bracket;
  Cell* head = Pnil;
  Cell* tail = nullptr;
  auto add = [&](const char* from, size_t length) {
    Cell* piece = make_string_n(from, static_cast<intptr_t>(length));
    Cell* pair = cons(piece, Pnil);
    if (tail) {
      set_cdr(tail, pair);
    } else {
      head = pair;
      // Protecting the first pair is enough, because every later pair is linked to the list behind
      // it.
      protect(head);
    }
    tail = pair;
  };
  const char* scan = text.c_str();
  while (*scan && regexp_execute(p, scan)) {
    if (p->start[0] == p->end[0]) return psi_error("REGEXLOOP", kModule, prim);
    const char* start = p->start[0];
    const char* end = p->end[0];
    add(scan, static_cast<size_t>(start - scan));
    scan = end;
  }
  add(scan, std::strlen(scan));
  return head;
}

// ---- number formats ---------------------------------------------------------

std::string alphabetic(unsigned long n, char base) {
  std::string out;
  while (n > 0) {
    --n;
    out.insert(out.begin(), static_cast<char>(base + n % 26));
    n /= 26;
  }
  return out;
}

// Each decimal digit picks its one, five and ten letters two places apart in `letters`. 1994 gives
// M, then CM, XC and IV. From 4000 on the result is empty.
std::string roman(unsigned long n, bool upper) {
  if (n >= 4000) return "";
  const char* letters = upper ? "IVXLCDM" : "ivxlcdm";
  std::string out(n / 1000, letters[6]);
  unsigned long place = 100;
  for (int level = 2; level >= 0; --level, place /= 10) {
    int d = static_cast<int>(n / place % 10);
    char one = letters[level * 2];
    char five = letters[level * 2 + 1];
    char ten = letters[level * 2 + 2];
    if (d == 9) {
      out += one;
      out += ten;
    } else if (d == 4) {
      out += one;
      out += five;
    } else {
      if (d >= 5) out += five;
      out.append(static_cast<size_t>(d % 5), one);
    }
  }
  return out;
}

// Flonums and the other number types are truncated to an integer through
// the numeric tower.
int32_t integer_of(Cell* n) {
  if (is_fixnum(n)) return fixnum_value(n);
  auto to_long = number_hooks().n2long;
  return to_long ? static_cast<int32_t>(to_long(n, "number->formatted-string")) : 0;
}

// A format string that isn't one character long, or is an unknown letter, gives #f rather than an
// error.
Cell* p_number_formatted(Cell* a) {
  const char* prim = "number->formatted-string";
  if (!is_number(arg1(a))) return invargs(prim, arg1(a));
  if (!is_string_like(arg2(a))) return invargs(prim, arg2(a));
  if (string_length(arg2(a)) != 1) return Pfalse;
  int32_t value = integer_of(arg1(a));
  char form = string_bytes(arg2(a))[0];
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int32_t, whose
  // negation would overflow as a signed 32-bit value.
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(static_cast<long>(value))
                                      : static_cast<unsigned long>(value);
  std::string sign = value < 0 ? "-" : "";
  std::string out;
  switch (form) {
    case '1':
      out = std::to_string(value);
      break;
    case 'a':
    case 'A':
      out = value == 0 ? "0" : sign + alphabetic(magnitude, form);
      break;
    case 'i':
    case 'I':
      out = value == 0 ? "0" : sign + roman(magnitude, form == 'I');
      // Clears the sign as well; otherwise -4000 would come out as a lone "-".
      if (magnitude >= 4000) out = "";
      break;
    default:
      return Pfalse;
  }
  return make_string_n(out.data(), static_cast<intptr_t>(out.size()));
}

void init_regular_expressions() {
  // Registering only once keeps the tag stable, so existing regexp cells are still recognized if
  // this runs again.
  if (!regexp_type)
    regexp_type = new_alien_type(nullptr, destroy_regexp, nullptr, nullptr, print_regexp, "regexp");
}

const char* const kHeader[] = {kModule, "1.39", "1.3", "INVARGS", "LESSARGS", "MOREARGS", nullptr};

// The fixed-count functions read their arguments without checking how many there are, so the
// counts here must agree with them. The two entries with -1 check their own argument lists.
const PrimEntry kPrimitives[] = {
    {"regexp?", p_regexp_p, nullptr, 1, 3},
    {"regerror", p_regerror, nullptr, 0, 3},
    {"regcomp", p_regcomp, nullptr, 1, 3},
    {"*regexec*", p_regexec, nullptr, 2, 3},
    {"*regmatch*", p_regmatch, nullptr, -1, 3},
    {"*read-to-delimiter*", p_read_to_delimiter, nullptr, 2, 3},
    {"*skip-to-delimiter*", p_skip_to_delimiter, nullptr, 2, 3},
    {"*sub*", p_sub, nullptr, -1, 3},
    {"*split*", p_split, nullptr, 2, 3},
    {"number->formatted-string", p_number_formatted, nullptr, 2, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

const ModuleInit kInit[] = {init_regular_expressions, nullptr};

}  // namespace

const ModuleDescriptor regular_expressions_module = {kHeader, kPrimitives, kInit,   nullptr,
                                                     nullptr, nullptr,     nullptr, nullptr};
