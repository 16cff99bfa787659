/*
 * Turns a break mark into the two parts as they are written, and back. The low bits of the mark
 * say whether a split is possible, the high bits which letter change it needs. Joining undoes that
 * change, so the caller has to keep the kind along with the two parts.
 */
#include "proofing/engine/hyphen_split.h"

#include <cstring>

#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/hyphenator.h"

namespace {

// The letter in the case of `like`.
char cased(unsigned char letter, unsigned char like) {
  return static_cast<char>((engine_char_class(like) & kCharUpper) ? engine_upper(letter) : engine_lower(letter));
}

char e_with_diaeresis(unsigned char like) { return cased(engine_from_windows(0xEB), like); }

}  // namespace

bool prox_split_at(const char* word, const unsigned char* marks, int at, std::string* first, std::string* rest) {
  const int length = static_cast<int>(std::strlen(word));
  // The last letter is refused as well, so neither part is empty and reading back() and [0] below
  // is valid.
  if (at < 0 || at + 1 >= length || (marks[at] & kMarkWeight) == 0) return false;
  *first = std::string(word, static_cast<std::size_t>(at) + 1);
  *rest = word + at + 1;
  const unsigned char last = static_cast<unsigned char>(first->back());
  const unsigned char next = static_cast<unsigned char>((*rest)[0]);
  switch (marks[at] >> 4) {
    case kKindCk: first->back() = cased('k', last); break;
    case kKindDoubled: first->push_back(static_cast<char>(last)); break;
    case kKindDiaeresisAdded:
      // "oliën" split after the i becomes "olie" and "en".
      first->push_back(static_cast<char>(engine_base_letter(next)));
      (*rest)[0] = static_cast<char>(engine_base_letter(next));
      break;
    case kKindDiaeresisDropped: (*rest)[0] = static_cast<char>(engine_base_letter(next)); break;
    case kKindEBecomesR: first->back() = cased('r', last); break;
    // "parapluutje" split after its second u gives "paraplu" and "tje"; "self-control" split at
    // the hyphen gives "self" and "control".
    case kKindDropLetter:
    case kKindHyphen:
    case kKindMiddleDot: first->pop_back(); break;
    default: break;
  }
  return true;
}

std::string prox_join_split(const std::string& first, const std::string& rest, int kind) {
  std::string head = first;
  std::string tail = rest;
  // An empty head gives 0; the cases that use this value test for emptiness first.
  const unsigned char last = head.empty() ? 0 : static_cast<unsigned char>(head.back());
  switch (kind) {
    case kKindCk: if (!head.empty()) head.back() = cased('c', last); break;
    case kKindDoubled: if (!head.empty()) head.pop_back(); break;
    case kKindDiaeresisAdded:
      // The e added by the split goes first, so "olie" and "en" give "oliën" again.
      if (!head.empty()) head.pop_back();
      if (!tail.empty()) tail[0] = e_with_diaeresis(static_cast<unsigned char>(tail[0]));
      break;
    case kKindDiaeresisDropped: if (!tail.empty()) tail[0] = e_with_diaeresis(static_cast<unsigned char>(tail[0])); break;
    case kKindEBecomesR: if (!head.empty()) head.back() = cased('e', last); break;
    case kKindDropLetter: if (!head.empty()) head.push_back(static_cast<char>(last)); break;
    case kKindHyphen: head.push_back('-'); break;
    case kKindMiddleDot: head.push_back(static_cast<char>(kEngineMiddleDot)); break;
    default: break;
  }
  return head + tail;
}
