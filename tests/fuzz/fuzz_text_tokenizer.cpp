// Outside text through the strict UTF-8 reader and the text tokenizer:
// every operation on the text with an end pointer and no NUL after it, so
// that a read past the end shows; a word's bounds contain their offset and
// the sentence end lies inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "libnvlocal/cp1252.h"
#include "libnvlocal/text_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TextTokenizer tokenizer;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t bad = 0;
  if (auto text = utf8_to_cp1252_strict(input, &bad)) {
    if (text->size() > size) std::abort();
  } else if (bad >= size) {
    std::abort();
  }
  // The raw bytes as code page 1252 text, in a buffer of exactly their
  // size (a null end pointer means a NUL-terminated text, so an empty
  // buffer, which may have no storage, is not asked).
  if (size == 0) return 0;
  std::vector<char> bytes(input.begin(), input.end());
  const char* start = bytes.data();
  const char* end = start + bytes.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char* p = start + i;
    tokenizer.isWordStartAt(start, p, end);
    tokenizer.isWordEndAt(start, p, end);
    tokenizer.isBlank(p, end);
    if (const char* next = tokenizer.nextWordStart(p, end); next && (next <= p || next >= end)) std::abort();
    if (const char* last = tokenizer.previousWordEnd(start, p, end); last && last >= p) std::abort();
    long first = -1, stop = -1;
    tokenizer.wordBounds(start, static_cast<long>(i), &first, &stop, end);
    if (first < 0 || first > static_cast<long>(i) || stop > static_cast<long>(bytes.size())) std::abort();
  }
  if (const char* mark = tokenizer.sentenceEnd(start, end); mark && (mark < start || mark >= end)) std::abort();
  return 0;
}
