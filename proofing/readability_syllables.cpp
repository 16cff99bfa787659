#include "proofing/readability_syllables.h"

#include <cstring>
#include <string>
#include <vector>

#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hyphenation.h"
#include "proofing/engine/hyphenator.h"

namespace {

int breaks_in(const std::vector<unsigned char>& marks) {
  int n = 0;
  for (unsigned char mark : marks) n += (mark & kMarkWeight) ? 1 : 0;
  return n;
}

// Whether the call just made failed in a way the walk cannot pass over:
// a missing lexicon or pattern set (102) and a word too long for the
// engine (105) only leave the word to the fallback count.
bool failed_for_good() {
  int code = prox_status();
  return code != 0 && code != kProxNoData && code != kProxTooLong;
}

}  // namespace

int engine_syllable_breaks(const char* word) {
  const std::size_t length = std::strlen(word);
  if (length == 0) return 0;
  std::string text(length + 1, '\0');
  to_engine_charset(text.data(), word, length);
  std::vector<unsigned char> marks(length + 1, 0);
  if (prox_hyphenation_open()) {
    prox_begin_call();
    int found = hyphenate_word_by_lexicon(text.c_str(), marks.data()) > 0 ? breaks_in(marks) : 0;
    if (failed_for_good()) return -1;
    if (found > 0) return found;
  }
  marks.assign(marks.size(), 0);
  prox_begin_call();
  int found = hyphenate_word(text.c_str(), marks.data()) == 1 ? breaks_in(marks) : 0;
  if (failed_for_good()) return -1;
  return found;
}
