/*
 * Decides whether a word is accepted by asking an ordered table of stores, dictionaries and
 * lexicons. prox_check folds the word into a shared result, prox_search walks the slots that fit
 * the current language and purpose, and a hit outside the stores is copied into the accepted-words
 * cache. The table borrows its objects: adding and removing members frees nothing, but growing a
 * store or renewing a full cache frees the old store and replaces it in its slot. The language has
 * to be made current before a check, and each check overwrites the result of the last.
 */
#include "proofing/engine/search_path.h"

#include <cstring>
#include <string>

#include "proofing/engine/error_ring.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_callbacks.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"
#include "proofing/engine/word_store.h"

namespace {

constexpr int kCheckLimit = 32;

// Slots 0 to member_count - 1 are in use without gaps, and their order is the order of the search.
ProxPathMember members[kProxPathSize];
int member_count = 0;
int purpose = kPathChecking;
ProxCheckResult result;
std::string word_as_written;
ProxWordAnalysis apostrophe_hyphen_analysis = nullptr;

// Refused means that the member has the word, but without a category or with one that does not
// permit the way it is written. The difference from absent matters only for exclusive members.
enum class Answer { absent, refused, accepted };

// The categories of the member's entry for the folded word: none when it
// lacks the word, else the category (kStoreNoCategory for a stored word
// without one).
bool member_lookup(const ProxPathMember& member, int* category) {
  switch (member.kind) {
    case kPathStore: {
      // A store answers below 0 for a missing word and 0 for one without a category, so 0 is a hit
      // here. For a dictionary, further down, 0 counts as missing.
      const int found = prox_store_find(result.key, static_cast<ProxStore*>(member.object));
      if (found < 0) return false;
      *category = found == 0 ? kStoreNoCategory : found;
      return true;
    }
    case kPathLexicon: {
      // The lexicon gets the word as written and judges its case itself; the other kinds look up
      // the folded key.
      if (!static_cast<HunspellBackend*>(member.object)->spell(word_as_written.c_str())) return false;
      // The dictionary decided the case: the hit is of the word's own class
      // (a capital word with its full stop stands for capitals).
      *category = prox_category_of_class(result.word_class);
      return true;
    }
    case kPathDictionary: {
      const int found = prox_dict_find(result.key, static_cast<ProxDict*>(member.object));
      if (found <= 0) return false;
      *category = found;
      return true;
    }
    default:
      return false;
  }
}

Answer search_member(const ProxPathMember& member) {
  int category = 0;
  if (!member_lookup(member, &category)) return Answer::absent;
  const bool without = category == kStoreNoCategory;
  const bool permitted = !without && prox_class_permits(result.word_class, category);
  if (permitted) {
    result.identifier = member.identifier;
    result.category = category;
    return Answer::accepted;
  }
  return Answer::refused;
}

// Keeps the accepted word in the accepted-words cache; a full cache is
// recreated empty and the insert repeated.
void remember(int category) {
  const int slot = prox_path_find(kIdAcceptedCache);
  if (slot < 0 || members[slot].kind != kPathStore) return;
  auto* cache = static_cast<ProxStore*>(members[slot].object);
  if (prox_store_add(result.key, category, cache) == 0) return;
  if (prox_error_code(0) != kProxFull) return;
  // The new cache takes over the capacity and language of the old one, which is freed only after
  // the creation has succeeded. A store with language 0 is created again with -1, the value for a
  // store without a language.
  ProxStore* fresh = prox_store_create(cache->capacity, cache->language == 0 ? -1 : cache->language);
  if (!fresh) return;
  prox_store_free(cache);
  members[slot].object = fresh;
  prox_store_add(result.key, category, fresh);
}

}  // namespace

// Answers the new slot, or -1 when the table is full. In both cases the object stays the caller's
// to free.
int prox_path_add(void* object, int kind, int flags, int language, int identifier) {
  if (member_count == kProxPathSize) {
    prox_set_error(kProxFull, kModSearchPath);
    return -1;
  }
  members[member_count] = {object, kind, flags, language, identifier};
  return member_count++;
}

void prox_path_remove(int slot) {
  if (slot < 0 || slot >= member_count) return;
  // Closing the gap keeps the search order but renumbers what follows: after removing slot 1 of
  // four, old slots 2 and 3 are 1 and 2. Slot numbers and member pointers must not be kept across
  // a removal.
  for (int i = slot; i + 1 < member_count; ++i) members[i] = members[i + 1];
  --member_count;
}

// Only forgets the members; their objects have to be freed by whoever owns them.
void prox_path_clear() { member_count = 0; }

int prox_path_count() { return member_count; }

ProxPathMember* prox_path_member(int slot) { return slot >= 0 && slot < member_count ? &members[slot] : nullptr; }

int prox_path_find(int identifier) {
  for (int i = 0; i < member_count; ++i)
    if (members[i].identifier == identifier) return i;
  return -1;
}

// The doubled store replaces the old one in the same slot, so the member keeps its rank and flags.
// Pointers to the old store are dead after a success, while a failure leaves it in place.
int prox_store_grow(int slot) {
  ProxPathMember* member = prox_path_member(slot);
  if (!member || member->kind != kPathStore) return prox_set_error(kProxBounds, kModSearchPath);
  ProxStore* grown = prox_store_doubled(static_cast<ProxStore*>(member->object));
  if (!grown) return prox_status();
  prox_store_free(static_cast<ProxStore*>(member->object));
  member->object = grown;
  return 0;
}

const ProxCheckResult& prox_check_result() { return result; }

void prox_set_purpose(int new_purpose) { purpose = new_purpose; }

// Answers the kind of the first member that accepts the word in result, or 0. A member with
// language 0 takes part under every language, and kinds is a mask, so several kinds can be
// searched in one pass.
int prox_search(int kinds) {
  const int language = current_language();
  for (int i = 0; i < member_count; ++i) {
    const ProxPathMember& member = members[i];
    if (member.language != 0 && member.language != language) continue;
    if (!(member.flags & purpose) || !(member.kind & kinds)) continue;
    const Answer answer = search_member(member);
    if (answer == Answer::accepted) return member.kind;
    // An exclusive member decides by its first category.
    if (answer == Answer::refused && (member.flags & kPathExclusive)) return 0;
  }
  return 0;
}

int prox_check(const char* word) {
  result = ProxCheckResult{};
  result.identifier = 0;
  word_as_written = word;
  const int word_class = prox_fold_word(word, result.key, kCheckLimit);
  if (word_class < 0) return 0;
  result.word_class = word_class;
  result.key_length = static_cast<int>(std::strlen(result.key));
  int kind = prox_search(kPathStore | kPathLexicon | kPathDictionary);
  // Classes 8 to 15 are treated as abbreviations and are not split into parts at an apostrophe or
  // hyphen.
  const bool abbreviation = word_class >= 8 && word_class < 16;
  if (kind == 0 && !abbreviation && apostrophe_hyphen_analysis && std::strpbrk(word, "'-")) {
    // The analysis checks the word's parts, which overwrites the results
    // of this check: they are kept so that the cache learns this word.
    const ProxCheckResult checked = result;
    const std::string written = word_as_written;
    const int analysed = apostrophe_hyphen_analysis(word);
    result = checked;
    word_as_written = written;
    if (analysed > 0) {
      // The whole word counts as a lexicon hit, so it is remembered below and a repeat can skip
      // the analysis. Identifier -1 tells that no single member accepted it.
      kind = kPathLexicon;
      result.identifier = -1;
      result.category = prox_category_of_class(word_class);
    }
  }
  if (kind == 0) return 0;
  // Hits in a store, the cache itself among them, are not copied into the cache.
  if (kind == kPathLexicon || kind == kPathDictionary) remember(result.category);
  // Packs both answers into one number that is 0 only for a rejected word: category 3 from a kind
  // of value 2 would give 515, that is 2 * 256 + 3.
  return result.category + 256 * kind;
}

void prox_set_apostrophe_hyphen_analysis(ProxWordAnalysis analysis) { apostrophe_hyphen_analysis = analysis; }

// Switching needs a valid language whose record is open, otherwise the error is kProxNoData. These
// tests are skipped for the language already current, but its slots are installed again on each
// call.
int prox_activate_language(int language) {
  if (language != current_language()) {
    if (!is_language_index(language) || language_open_count(language) == 0)
      return prox_set_error(kProxNoData, kModPhonetic);
    if (const int status = make_language_current(language); status != 0) return status;
  }
  prox_install_language_slots(language);
  return 0;
}
