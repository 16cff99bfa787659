/* A small shared library that the foreign-call tests load and call. */
#include <stdint.h>
#include <string.h>

typedef intptr_t word;

word ffi_add3(word a, word b, word c) { return a + b + c; }
word ffi_big(void) { return (word)0x123456789LL; }
word ffi_is_big(word v) { return v == (word)0x123456789LL; }
word ffi_strlen(const char* s) { return (word)strlen(s); }

/* Upper-cases the text in place; answers how many letters changed. */
word ffi_upcase(char* s) {
  word n = 0;
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') {
      *s = (char)(*s - 'a' + 'A');
      ++n;
    }
  return n;
}

const char* ffi_greeting(void) { return "hello from C"; }

word ffi_call2(word (*cb)(word, word), word a, word b) { return cb(a, b); }
word ffi_call3(word (*cb)(word, word, word), word a, word b, word c) { return cb(a, b, c); }

word ffi_sum15(word a1, word a2, word a3, word a4, word a5, word a6, word a7, word a8, word a9,
               word a10, word a11, word a12, word a13, word a14, word a15) {
  return a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15;
}

/* A C int result: the high half of the returned word is not part of it. */
int ffi_minus_one(void) { return -1; }
