/*
 * Searches, counts and compares NUL-terminated byte strings, and keeps heap copies in slots the
 * caller owns. The case-blind search hops between possible first characters with strchr_nocase and
 * leaves the rest of the match to local_strnicmp. Of the two slot functions, one lets a failed
 * copy raise to its caller, the other catches it in a frame of its own.
 */
#include "libnvlocal/text.h"

#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"

namespace {

int ascii_upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool same_nocase(const char* a, const char* b) {
  return std::strlen(a) == std::strlen(b) && local_strnicmp(a, b, std::strlen(a)) == 0;
}

}  // namespace

const char* strchr_nocase(const char* text, int c) {
  if (!text) return nullptr;
  // A c of 0 finds nothing, because the scan stops at the NUL before comparing it.
  int wanted = ascii_upper(static_cast<unsigned char>(c));
  for (const char* p = text; *p; ++p)
    if (ascii_upper(static_cast<unsigned char>(*p)) == wanted) return p;
  return nullptr;
}

const char* stristr(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  if (!*pattern) return text;
  size_t length = std::strlen(pattern);
  // Restarting at p + 1 keeps overlapping candidates: "aab" is found in "aaab" at offset 1.
  for (const char* p = strchr_nocase(text, *pattern); p; p = strchr_nocase(p + 1, *pattern))
    if (local_strnicmp(p, pattern, length) == 0) return p;
  return nullptr;
}

const char* compare_with_folded(const char* text, const char* characters) {
  if (!text || !characters) return nullptr;
  bool in_set[256] = {};
  // The cast keeps bytes above 127 from turning into negative indexes where char is signed.
  for (const char* c = characters; *c; ++c) in_set[static_cast<unsigned char>(*c)] = true;
  for (const char* p = text; *p; ++p)
    if (in_set[static_cast<unsigned char>(*p)]) return p;
  return nullptr;
}

size_t char_count(const char* text, int c) {
  if (!text) return 0;
  size_t count = 0;
  for (const char* p = text; *p; ++p)
    if (*p == static_cast<char>(c)) ++count;
  return count;
}

void replace_heap_string(char** slot, const char* text) {
  if (*slot == text) return;
  char* copy = nullptr;
  if (text) {
    // Copy before freeing: the new text may lie inside the old one.
    copy = local_strdup(text);
    raise_if_null(copy);
    if (!copy) return;  // no frame: the failure stays pending
  }
  local_free(*slot);
  *slot = copy;
}

void set_string_guarded(char** slot, const char* text) {
  *slot = nullptr;
  if (!text) return;
  catch_frame(
      [&] {
        char* copy = local_strdup(text);
        raise_if_null(copy);
        *slot = copy;
      },
      [] { hold_failure(); });
}

bool string_in_list(const char* text, const char* const* list, bool case_sensitive) {
  if (!text || !list) return false;
  for (; *list; ++list) {
    bool equal = case_sensitive ? std::strcmp(text, *list) == 0 : same_nocase(text, *list);
    if (equal) return true;
  }
  return false;
}
