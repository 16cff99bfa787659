/*
 * Compares, searches, maps, copies and counts texts through a few shared loops. The compare, scan,
 * map, copy and count loops keep their state in an XmlStrStep, offer it to the hook first, and
 * handle the character themselves only when there is no hook or it declines. Public functions
 * mainly choose tables, bounds and the hook operation, so a change in one loop reaches several
 * entry points. Heap texts come from xmlstr_alloc and go back through xmlstr_free.
 */
#include "libnvlocal/xml_str.h"

#include <cstring>

#include "libnvlocal/memory.h"

XmlStrHook::~XmlStrHook() = default;
bool XmlStrHook::compare(XmlStrStep&, const unsigned char*, const unsigned char*) { return false; }
bool XmlStrHook::reserved(XmlStrStep&) { return false; }
bool XmlStrHook::findAny(XmlStrStep&) { return false; }
bool XmlStrHook::findAnyMapped(XmlStrStep&, const unsigned char*) { return false; }
bool XmlStrHook::boundedCompare(XmlStrStep&) { return false; }
bool XmlStrHook::boundedCompareMapped(XmlStrStep&, const unsigned char*, const unsigned char*) {
  return false;
}
bool XmlStrHook::mapInPlace(XmlStrStep&, const unsigned char*) { return false; }
bool XmlStrHook::copy(XmlStrStep&) { return false; }
bool XmlStrHook::boundedCopy(XmlStrStep&) { return false; }
bool XmlStrHook::count(XmlStrStep&) { return false; }
bool XmlStrHook::length(XmlStrStep&) { return false; }

namespace {

constexpr size_t kMinimumTextBlock = 3;

const char* or_empty(const char* text) { return text ? text : ""; }

unsigned char byte_at(const char* p) { return static_cast<unsigned char>(*p); }

// The fold table runs before the ordering table. The byte is read as unsigned so that values above
// 127 do not become negative indexes.
unsigned char mapped(const char* p, const unsigned char* order, const unsigned char* fold) {
  unsigned char c = byte_at(p);
  if (fold) c = fold[c];
  return order[c];
}

// Compares the characters at the two positions: an ended text sorts
// first; otherwise the mapped bytes decide.  0 means "go on".
int step_order(const XmlStrStep& s, const unsigned char* order, const unsigned char* fold) {
  // The end test looks at the raw bytes, before any table. Zero is the answer both for equal
  // characters and for two ended texts, so callers must ask both_ended before moving on.
  if (!*s.a || !*s.b) return *s.a ? 1 : (*s.b ? -1 : 0);
  unsigned char ca = mapped(s.a, order, fold);
  unsigned char cb = mapped(s.b, order, fold);
  if (ca == cb) return 0;
  return ca < cb ? -1 : 1;
}

bool both_ended(const XmlStrStep& s) { return !*s.a && !*s.b; }

// Hook dispatch for the two bounded-compare operations.
bool offer_bounded(XmlStrHook* hook, XmlStrStep& s, const unsigned char* order,
                   const unsigned char* fold) {
  if (!hook) return false;
  // The identity table is recognised by its address, so another table with the same contents goes
  // to boundedCompareMapped, as does the identity table combined with a fold.
  if (order == xml_identity_table && !fold) return hook->boundedCompare(s);
  return hook->boundedCompareMapped(s, order, fold);
}

int bounded_compare(const char* a, const char* b, size_t n, const unsigned char* order,
                    const unsigned char* fold, XmlStrHook* hook) {
  XmlStrStep s;
  s.a = or_empty(a);
  s.b = or_empty(b);
  s.n = n;
  while (s.n > 0) {
    if (offer_bounded(hook, s, order, fold)) {
      if (s.done) return s.result;
      // The hook must have moved a and b and lowered n itself, because this path skips the steps
      // below and would otherwise offer the same state again.
      continue;
    }
    if (int r = step_order(s, order, fold)) return r;
    if (both_ended(s)) return 0;
    ++s.a;
    ++s.b;
    --s.n;
  }
  return 0;
}

const char* find_with(const char* text, const char* pattern, const unsigned char* fold,
                      XmlStrHook* hook) {
  if (!text) return nullptr;
  size_t length = std::strlen(or_empty(pattern));
  if (length == 0) return text;
  // Each start position gets a fresh comparison bounded by the pattern's byte length. For "ab" in
  // "aab", offset 0 fails on the second character and offset 1 matches. Without a hook, a
  // remainder shorter than the pattern sorts first and so is no match.
  for (const char* p = text; *p; ++p)
    if (bounded_compare(p, pattern, length, xml_identity_table, fold, hook) == 0) return p;
  return nullptr;
}

bool in_set(unsigned char c, const char* set, const unsigned char* table) {
  for (const char* q = set; *q; ++q) {
    unsigned char member = byte_at(q);
    if (table ? table[c] == table[member] : c == member) return true;
  }
  return false;
}

const char* find_any_with(const char* text, const char* set, const unsigned char* table,
                          XmlStrHook* hook) {
  if (!text) return nullptr;
  XmlStrStep s;
  s.a = text;
  s.b = or_empty(set);
  while (*s.a) {
    bool offered = hook && (table ? hook->findAnyMapped(s, table) : hook->findAny(s));
    if (offered) {
      if (s.done) return s.a;
      continue;
    }
    if (in_set(byte_at(s.a), s.b, table)) return s.a;
    ++s.a;
  }
  return nullptr;
}

// Copies while the source lasts and the bound allows; ends with a NUL.
char* copy_bounded(char* destination, const char* source, size_t n, XmlStrHook* hook,
                   bool (XmlStrHook::*operation)(XmlStrStep&)) {
  XmlStrStep s;
  s.a = or_empty(source);
  s.out = destination;
  s.n = n;
  // n counts text bytes only, so the destination needs one more for the NUL. A hook that writes
  // must move a and out and lower n by what it wrote; ending through done still reaches the NUL
  // below.
  while (*s.a && s.n > 0) {
    if (hook && (hook->*operation)(s)) {
      if (s.done) break;
      continue;
    }
    *s.out++ = *s.a++;
    --s.n;
  }
  *s.out = '\0';
  return s.out;
}

size_t count_with(const char* text, XmlStrHook* hook, bool (XmlStrHook::*operation)(XmlStrStep&)) {
  XmlStrStep s;
  s.a = or_empty(text);
  while (*s.a) {
    if (hook && (hook->*operation)(s)) {
      if (s.done) break;
      continue;
    }
    ++s.n;
    ++s.a;
  }
  return s.n;
}

}  // namespace

int xmlstr_compare(const char* a, const char* b, const unsigned char* order, XmlStrHook* hook) {
  return xmlstr_compare(a, b, order, nullptr, hook);
}

// The type of the fourth argument separates the overloads: an XmlStrHook pointer selects the one
// above, without folding, and a byte table selects this one.
int xmlstr_compare(const char* a, const char* b, const unsigned char* order,
                   const unsigned char* fold, XmlStrHook* hook) {
  XmlStrStep s;
  s.a = or_empty(a);
  s.b = or_empty(b);
  for (;;) {
    if (hook && hook->compare(s, order, fold)) {
      if (s.done) return s.result;
      continue;
    }
    if (int r = step_order(s, order, fold)) return r;
    if (both_ended(s)) return 0;
    ++s.a;
    ++s.b;
  }
}

bool xmlstr_equal(const char* a, const char* b, XmlStrHook* hook) {
  return xmlstr_compare(a, b, xml_identity_table, hook) == 0;
}

bool xmlstr_equal_nocase(const char* a, const char* b, const unsigned char* upper,
                         XmlStrHook* hook) {
  return xmlstr_compare(a, b, xml_identity_table, upper, hook) == 0;
}

int xmlstr_ncompare(const char* a, const char* b, size_t n, XmlStrHook* hook) {
  return bounded_compare(a, b, n, xml_identity_table, nullptr, hook);
}

int xmlstr_ncompare(const char* a, const char* b, size_t n, const unsigned char* order,
                    const unsigned char* fold, XmlStrHook* hook) {
  return bounded_compare(a, b, n, order, fold, hook);
}

int xmlstr_ncompare_nocase(const char* a, const char* b, size_t n, const unsigned char* upper,
                           XmlStrHook* hook) {
  return bounded_compare(a, b, n, xml_identity_table, upper, hook);
}

const char* xmlstr_find(const char* text, const char* pattern, XmlStrHook* hook) {
  return find_with(text, pattern, nullptr, hook);
}

const char* xmlstr_find_nocase(const char* text, const char* pattern, const unsigned char* upper,
                               XmlStrHook* hook) {
  return find_with(text, pattern, upper, hook);
}

const char* xmlstr_find_char(const char* text, char c, XmlStrHook* hook) {
  const char pattern[2] = {c, '\0'};
  return find_with(text, pattern, nullptr, hook);
}

const char* xmlstr_find_char_nocase(const char* text, char c, const unsigned char* upper,
                                    XmlStrHook* hook) {
  const char pattern[2] = {c, '\0'};
  return find_with(text, pattern, upper, hook);
}

const char* xmlstr_find_last_char(const char* text, char c, XmlStrHook* hook) {
  const char pattern[2] = {c, '\0'};
  // NUL has to be caught here: it would become the empty pattern, which matches at every position,
  // and the loop below would run on past the end of the text.
  if (!text || !c) return text;
  const char* last = nullptr;
  // Each hit restarts the search one byte further on. For 'a' in "abca" the hits are offsets 0 and
  // 3; the empty remainder then gives null and offset 3 is kept.
  for (const char* p = text; (p = find_with(p, pattern, nullptr, hook)) != nullptr; ++p) last = p;
  return last;
}

const char* xmlstr_find_any(const char* text, const char* set, XmlStrHook* hook) {
  return find_any_with(text, set, nullptr, hook);
}

const char* xmlstr_find_any(const char* text, const char* set, const unsigned char* table,
                            XmlStrHook* hook) {
  return find_any_with(text, set, table, hook);
}

size_t xmlstr_span_to_any(const char* text, const char* set, XmlStrHook* hook) {
  const char* found = find_any_with(text, set, nullptr, hook);
  return found ? static_cast<size_t>(found - text) : std::strlen(or_empty(text));
}

void xmlstr_map(char* text, const unsigned char* table, XmlStrHook* hook) {
  if (!text) return;
  XmlStrStep s;
  s.out = text;
  while (*s.out) {
    if (hook && hook->mapInPlace(s, table)) {
      if (s.done) return;
      continue;
    }
    *s.out = static_cast<char>(table[byte_at(s.out)]);
    ++s.out;
  }
}

char* xmlstr_copy(char* destination, size_t room, const char* source, XmlStrHook* hook) {
  if (room == 0) return destination;
  return copy_bounded(destination, source, room - 1, hook, &XmlStrHook::copy);
}

char* xmlstr_append(char* destination, size_t room, const char* source, XmlStrHook* hook) {
  if (room == 0) return destination;
  // Capping the scan at room - 1 leaves xmlstr_copy at least one byte. With room 8 and "abc"
  // present, used is 3 and four more bytes fit before the NUL. A destination with no NUL in that
  // range is cut at its last byte.
  size_t used = strnlen(destination, room - 1);
  return xmlstr_copy(destination + used, room - used, source, hook);
}

char* xmlstr_ncopy(char* destination, const char* source, size_t n, XmlStrHook* hook) {
  return copy_bounded(destination, source, n, hook, &XmlStrHook::boundedCopy);
}

size_t xmlstr_count(const char* text, XmlStrHook* hook) {
  return count_with(text, hook, &XmlStrHook::count) + 1;
}

size_t xmlstr_length(const char* text, XmlStrHook* hook) {
  return count_with(text, hook, &XmlStrHook::length);
}

char* xmlstr_alloc(size_t n) {
  // For the largest size_t, n + 1 is 0 and is raised to 3, which is still less than n, so the test
  // below catches the wrap even after the minimum is applied.
  size_t size = n + 1 < kMinimumTextBlock ? kMinimumTextBlock : n + 1;
  if (size < n) return nullptr;  // n + 1 wrapped around
  char* block = static_cast<char*>(local_alloc(size));
  if (block) block[0] = '\0';
  return block;
}

char* xmlstr_dup(const char* text) {
  text = or_empty(text);
  size_t length = std::strlen(text);
  char* copy = xmlstr_alloc(length);
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

void xmlstr_free(char* text) { local_free(text); }

bool xmlstr_replace(char** slot, const char* text) {
  // Two nulls also count as the same text, so a null slot stays null, whereas a null text put into
  // a filled slot is stored as an allocated empty string.
  if (*slot == text) return true;
  // Copy before freeing: the new text may lie inside the old one.
  char* copy = xmlstr_dup(text);
  // The old text is released even when the copy failed, so pointers into it, possibly including
  // text, are invalid from here on.
  xmlstr_free(*slot);
  *slot = copy;
  return copy != nullptr;
}

void xmlstr_clear(char** slot) {
  xmlstr_free(*slot);
  *slot = nullptr;
}

int ansi_compare(const char* a, const char* b) { return xmlstr_compare(a, b, xml_order_table); }

int ansi_compare_nocase(const char* a, const char* b) {
  return xmlstr_compare(a, b, xml_order_table, xml_upper_table);
}

bool ansi_equal_nocase(const char* a, const char* b) { return xmlstr_equal_nocase(a, b); }

bool ansi_equal_nocase_nullsafe(const char* a, const char* b) { return xmlstr_equal_nocase(a, b); }

int ansi_ncompare_nocase(const char* a, const char* b, size_t n) {
  return xmlstr_ncompare_nocase(a, b, n);
}

bool ansi_prefix_equal_nocase(const char* text, const char* prefix) {
  // The prefix length is the bound, so a null or empty prefix matches every text, and a text
  // shorter than the prefix fails because its end sorts first.
  return xmlstr_ncompare_nocase(text, prefix, std::strlen(or_empty(prefix))) == 0;
}

const char* ansi_find_nocase(const char* text, const char* pattern) {
  return xmlstr_find_nocase(text, pattern);
}

const char* ansi_find_char_nocase(const char* text, char c) {
  return xmlstr_find_char_nocase(text, c);
}

void ansi_upper_in_place(char* text) { xmlstr_map(text, xml_upper_table); }

void ansi_lower_in_place(char* text) { xmlstr_map(text, xml_lower_table); }
