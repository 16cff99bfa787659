// The XMLStr family: text routines that take their tables as arguments and
// accept an optional per-character hook.
//
// Tables: comparisons map each byte through an ordering table (and, in the
// case-blind forms, a case table first); the identity table compares bytes
// as they are.  Null texts count as empty texts everywhere: comparisons
// treat them as "", searches answer null, lengths 0.
//
// Hooks: before a routine handles a character it offers the current state
// (an XmlStrStep) to the hook's operation for that routine.  A hook that
// answers true has dealt with the character itself and must have advanced
// the positions past it (and may have written output or, by setting
// `done`, ended the routine: with `result` for comparisons, with the
// position `a` for searches).  The base hook answers false
// everywhere; the XML classes derive from it to write entity references.
//
// Destinations are bounded: copy and append take the room of the
// destination (bytes, NUL included) and always end it with a NUL.
#pragma once

#include <cstddef>

#include "libnvlocal/char_tables.h"

// The state a hook sees and may change.
struct XmlStrStep {
  const char* a = nullptr;  // the text (the source of copies)
  const char* b = nullptr;  // the other text or the pattern
  char* out = nullptr;      // the destination (map in place: the text)
  size_t n = 0;             // bound left, room left, or the count so far
  int result = 0;           // the routine's answer when `done` is set
  bool done = false;
};

// Operations in slot order; each answers whether it dealt with the step.
class XmlStrHook {
 public:
  virtual ~XmlStrHook();
  // Both compare forms; `fold` is null for the ordering-only form.
  virtual bool compare(XmlStrStep& step, const unsigned char* order, const unsigned char* fold);
  virtual bool reserved(XmlStrStep& step);
  virtual bool findAny(XmlStrStep& step);
  virtual bool findAnyMapped(XmlStrStep& step, const unsigned char* table);
  virtual bool boundedCompare(XmlStrStep& step);
  virtual bool boundedCompareMapped(XmlStrStep& step, const unsigned char* order,
                                    const unsigned char* fold);
  virtual bool mapInPlace(XmlStrStep& step, const unsigned char* table);
  virtual bool copy(XmlStrStep& step);
  virtual bool boundedCopy(XmlStrStep& step);
  // Adds to step.n the bytes a copy of the character needs.
  virtual bool count(XmlStrStep& step);
  // Adds to step.n the length the character counts for.
  virtual bool length(XmlStrStep& step);
};

// -1, 0 or 1 over the mapped bytes; a prefix sorts first.
int xmlstr_compare(const char* a, const char* b, const unsigned char* order,
                   XmlStrHook* hook = nullptr);
int xmlstr_compare(const char* a, const char* b, const unsigned char* order,
                   const unsigned char* fold, XmlStrHook* hook = nullptr);
bool xmlstr_equal(const char* a, const char* b, XmlStrHook* hook = nullptr);
bool xmlstr_equal_nocase(const char* a, const char* b, const unsigned char* upper = xml_upper_table,
                         XmlStrHook* hook = nullptr);

// At most n characters.
int xmlstr_ncompare(const char* a, const char* b, size_t n, XmlStrHook* hook = nullptr);
int xmlstr_ncompare(const char* a, const char* b, size_t n, const unsigned char* order,
                    const unsigned char* fold, XmlStrHook* hook = nullptr);
int xmlstr_ncompare_nocase(const char* a, const char* b, size_t n,
                           const unsigned char* upper = xml_upper_table,
                           XmlStrHook* hook = nullptr);

// The first position where the pattern occurs; the text for an empty
// pattern; null when absent or for a null text.
const char* xmlstr_find(const char* text, const char* pattern, XmlStrHook* hook = nullptr);
const char* xmlstr_find_nocase(const char* text, const char* pattern,
                               const unsigned char* upper = xml_upper_table,
                               XmlStrHook* hook = nullptr);
// Through a one-character pattern (NUL: the empty pattern, so the text).
const char* xmlstr_find_char(const char* text, char c, XmlStrHook* hook = nullptr);
const char* xmlstr_find_char_nocase(const char* text, char c,
                                    const unsigned char* upper = xml_upper_table,
                                    XmlStrHook* hook = nullptr);
const char* xmlstr_find_last_char(const char* text, char c, XmlStrHook* hook = nullptr);

// The first position holding a byte of the set (compared through the
// table in the second form), or null.
const char* xmlstr_find_any(const char* text, const char* set, XmlStrHook* hook = nullptr);
const char* xmlstr_find_any(const char* text, const char* set, const unsigned char* table,
                            XmlStrHook* hook = nullptr);
// The offset of that position, or the text's length.
size_t xmlstr_span_to_any(const char* text, const char* set, XmlStrHook* hook = nullptr);

// Replaces each byte by its table entry.
void xmlstr_map(char* text, const unsigned char* table, XmlStrHook* hook = nullptr);

// Copies the source up to its NUL into a destination of `room` bytes (cut
// to fit, always NUL-terminated; nothing is written for a room of 0) and
// answers the position of the written NUL.  Append copies after the
// destination's current text.
char* xmlstr_copy(char* destination, size_t room, const char* source, XmlStrHook* hook = nullptr);
char* xmlstr_append(char* destination, size_t room, const char* source,
                    XmlStrHook* hook = nullptr);
// At most n bytes, then a NUL (the destination holds n + 1 bytes).
char* xmlstr_ncopy(char* destination, const char* source, size_t n, XmlStrHook* hook = nullptr);
// The room a copy of the text needs, its NUL included.
size_t xmlstr_count(const char* text, XmlStrHook* hook = nullptr);
size_t xmlstr_length(const char* text, XmlStrHook* hook = nullptr);

// Heap texts (released with xmlstr_free); null when memory is short.
char* xmlstr_alloc(size_t n);  // n + 1 bytes, at least 3, holding ""
char* xmlstr_dup(const char* text);  // "" for null
void xmlstr_free(char* text);
// Frees the slot's text and stores a copy of the new one (nothing when it
// is the slot's own text); false when the copy could not be made, the slot
// then being null.
bool xmlstr_replace(char** slot, const char* text);
void xmlstr_clear(char** slot);

// The same routines over the program-wide tables: the upper-case table
// for every case-blind operation, the ordering table for ordering.
int ansi_compare(const char* a, const char* b);
int ansi_compare_nocase(const char* a, const char* b);
bool ansi_equal_nocase(const char* a, const char* b);
// Kept for callers that name the null-safe form; every form is null-safe.
bool ansi_equal_nocase_nullsafe(const char* a, const char* b);
int ansi_ncompare_nocase(const char* a, const char* b, size_t n);
// Whether `text` begins with `prefix`, ignoring case.
bool ansi_prefix_equal_nocase(const char* text, const char* prefix);
const char* ansi_find_nocase(const char* text, const char* pattern);
const char* ansi_find_char_nocase(const char* text, char c);
void ansi_upper_in_place(char* text);
void ansi_lower_in_place(char* text);
