/*
 * Cuts code page 1252 text with the tokenizer and builds a UTF-8 listing; printed offsets count
 * input characters, one byte each, not bytes of the converted output.
 */
#include "tools/proof/proof_text.h"

#include "libnvlocal/cp1252.h"
#include "libnvlocal/text_tokenizer.h"

std::string list_words(const TextTokenizer& tokenizer, std::string_view text) {
  std::string out;
  const char* data = text.data();
  const char* end = data + text.size();
  long size = static_cast<long>(text.size());
  for (long offset = 0; offset < size;) {
    long first = 0, last = 0;
    tokenizer.wordBounds(data, offset, &first, &last, end);
    if (last <= offset) {  // a NUL byte: a run of its own
      ++offset;
      continue;
    }
    // Runs that are not words come back from wordBounds too; the first character decides whether
    // the run is listed.
    if (tokenizer.isWordCharAt(data, data + first, end)) {
      out += std::to_string(first) + "\t" + std::to_string(last) + "\t";
      out += cp1252_to_utf8(text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first)));
      out += "\n";
    }
    offset = last;
  }
  return out;
}

std::string list_sentences(const TextTokenizer& tokenizer, std::string_view text) {
  std::string out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && tokenizer.isBlank(p, end)) ++p;
    if (p == end) break;
    const char* mark = tokenizer.sentenceEnd(p, end);
    // The mark stays with its sentence: found at index 2, it gives a stop of 3, where the next
    // pass begins. Without a mark the rest is one sentence.
    const char* stop = mark ? mark + 1 : end;
    std::string sentence = cp1252_to_utf8(std::string_view(p, static_cast<size_t>(stop - p)));
    for (char& c : sentence)
      if (c == '\r' || c == '\n') c = ' ';
    out += sentence + "\n";
    p = stop;
  }
  return out;
}
