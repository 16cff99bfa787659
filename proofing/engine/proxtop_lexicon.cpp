// The lexicon's entry points: opening and closing everything spelling
// needs for one language, the check, suggestions, session and stop words.
#include <string>
#include <vector>

#include "proofing/engine/error_ring.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/hyphenation.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/proxtop_state.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/suggestions.h"
#include "proofing/engine/word_detection.h"
#include "proofing/engine/word_folding.h"
#include "proofing/engine/word_store.h"

namespace {

constexpr std::size_t kEmptyStopSize = 8;

// The store of the first store member with the identifier, or null.
ProxStore* path_store(int identifier, int* slot_out = nullptr) {
  // Both the identifier and the kind must match, since callers choose the identifiers of the
  // members they open and a word list may share one. slot_out is written only on a hit, so a
  // caller's -1 survives a miss.
  for (int slot = 0; slot < prox_path_count(); ++slot) {
    const ProxPathMember* member = prox_path_member(slot);
    if (member->identifier != identifier || member->kind != kPathStore) continue;
    if (slot_out) *slot_out = slot;
    return static_cast<ProxStore*>(member->object);
  }
  return nullptr;
}

void free_path_store(int identifier) {
  int slot = -1;
  // The slot is looked up afresh for each store, because every removal moves the later members
  // down by one.
  if (ProxStore* store = path_store(identifier, &slot)) {
    prox_path_remove(slot);
    prox_store_free(store);
  }
}

// Closes whatever an opening lexicon has taken, last first.
void close_lexicon_parts() {
  // Also undoes an opening that stopped halfway: the state fields tell which parts were taken, and
  // each is reset so that a second close does not release it again.
  ProxTopState& s = proxtop_state();
  if (s.hyphenation) prox_close_hyphenation();
  s.hyphenation = false;
  s.user_language = 0;
  // The path only borrows the lexicon, so its member has to go before reset() destroys the object.
  if (s.lexicon) proxtop_remove_member(s.lexicon.get());
  s.lexicon.reset();
  free_path_store(kIdAcceptedCache);
  free_path_store(kIdSessionWords);
  free_path_store(kIdStopWords);
  // Of the two stop-word stores one sits in the slot and the other is parked. free_path_store has
  // released the first, whichever mode was on, and this releases the second.
  prox_store_free(s.parked);
  s.parked = nullptr;
  // The next opening puts its stop words straight into the slot, so the mode must start as stop
  // lists again.
  s.stop_lists = true;
  if (s.detection_language) prox_close_detection(s.detection_language);
  s.detection_language = 0;
  if (s.record_language) release_language_record(s.record_language);
  s.record_language = 0;
  s.lexicon_language = 0;
}

// Creates a store of the language and puts it on the path: the status.
int add_store(std::size_t size, int language, int flags, int identifier) {
  // Until the path has taken the store nobody else knows it, so a refused add must free it here.
  ProxStore* store = prox_store_create(size, language);
  if (!store) return prox_status();
  if (prox_path_add(store, kPathStore, flags, language, identifier) < 0) {
    prox_store_free(store);
    return prox_status();
  }
  return 0;
}

// Each part is noted in the state right after it is taken, and errors simply return. The caller
// then runs close_lexicon_parts, which relies on those notes, so a new step needs its own note and
// its own undo.
int open_parts(int language, const char* lexicon_file, const char* directory) {
  ProxTopState& s = proxtop_state();
  if (const int status = open_language_record(language); status != 0) return status;
  // Noted before the activation, so that a language that opens but cannot be made current still
  // has its record released.
  s.record_language = language;
  if (const int status = prox_activate_language(language); status != 0) return status;
  std::string path;
  if (s.detection_language != 0) return prox_set_error(kProxFull, kModTop);
  if (proxtop_make_path(&path, directory, language_stem(language), ".env") < 0) return prox_status();
  if (const int status = prox_open_detection(path.c_str(), language); status != 0) return status;
  s.detection_language = language;
  // The order of these adds is the order of the search: stop words, session words, accepted words,
  // then the lexicon added below. Stop words are stored without a category, which search_member
  // refuses, and their member is exclusive, so a stop word is rejected even if the lexicon knows
  // it.
  if (add_store(kStopWordsSize, language, kPathChecking | kPathExclusive, kIdStopWords) != 0 ||
      add_store(s.session_size, language, kPathChecking | kPathExclusive, kIdSessionWords) != 0 ||
      add_store(s.cache_size, language, kPathChecking, kIdAcceptedCache) != 0)
    return prox_status();
  if (proxtop_make_path(&path, directory, lexicon_file, nullptr) < 0) return prox_status();
  // The state owns the lexicon and the path gets a bare pointer. If the add below fails, the
  // unique_ptr still holds it for the undo.
  s.lexicon = HunspellBackend::open(path.c_str(), language);
  if (!s.lexicon) return prox_status();
  if (prox_path_add(s.lexicon.get(), kPathLexicon, kPathSuggestions | kPathChecking | kPathHyphenation, language,
                    kIdMainLexicon) < 0)
    return prox_status();
  if (s.user_language != 0) return prox_set_error(kProxFull, kModTop);
  s.user_language = language;
  if (const int status = prox_open_hyphenation(language, directory, true); status != 0) return status;
  s.hyphenation = true;
  // Set last, because a non-zero value means a complete opening: proxtop_open_lexicon refuses a
  // second one by it, and swap_stop_slot works only with it.
  s.lexicon_language = language;
  return 0;
}

// Folds the word into the store with the category, growing a full store
// once; the call's status stays 0 when the grown store takes the word.
int add_to_store(int identifier, const char* word, bool with_class) {
  const std::string text = proxtop_engine_text(word);
  char key[kFoldMaxLimit];
  const int word_class = prox_fold_word(text.c_str(), key, kProxWordLimit);
  if (word_class < 0) return prox_status();
  int slot = -1;
  ProxStore* store = path_store(identifier, &slot);
  // The parked store is a fallback for a path without a stop-word slot. The slot number then stays
  // -1, which rules out growing below.
  if (!store && identifier == kIdStopWords) store = proxtop_state().parked;
  if (!store) return prox_set_error(kProxNoData, kModTop);
  // Stop words get category 0, which a lookup reports as kStoreNoCategory and the search therefore
  // never accepts.
  const int category = with_class ? prox_category_of_class(word_class) : 0;
  if (prox_store_add(key, category, store) == 0) return 0;
  // Only a full store is worth a second try, and growing works on a slot. Other errors go back
  // unchanged.
  if (prox_error_code(0) != kProxFull || slot < 0) return prox_status();
  if (prox_store_grow(slot) != 0) return prox_status();
  // Growing frees the old store, so the pointer held in store is dead by now and the new one is
  // read from the slot.
  if (prox_store_add(key, category, static_cast<ProxStore*>(prox_path_member(slot)->object)) != 0)
    return prox_status();
  // The first attempt left a "full" error behind; it is cleared because the word did get in.
  prox_begin_call();
  return 0;
}

// Puts the store into the stop-word slot and parks the one it held.
int swap_stop_slot(bool stop_lists) {
  ProxTopState& s = proxtop_state();
  if (s.lexicon_language == 0) return prox_set_error(kProxNoData, kModTop);
  // The swap is a plain exchange, so repeating it for the mode already on would undo it.
  if (s.stop_lists == stop_lists) return 0;
  // The mode starts as stop lists, so the first real switch is to dictionary mode. It finds
  // nothing parked and creates the small empty store that will take the slot.
  if (!s.parked && !(s.parked = prox_store_create(kEmptyStopSize, s.lexicon_language))) return prox_status();
  int slot = -1;
  if (!path_store(kIdStopWords, &slot)) return prox_set_error(kProxNoData, kModTop);
  // Only the object pointers change places, so the member keeps its flags, identifier and rank in
  // the search. With stop words S and empty store E, dictionary mode has E in the slot and S
  // parked, and switching back restores S with its words intact.
  ProxPathMember* member = prox_path_member(slot);
  ProxStore* held = static_cast<ProxStore*>(member->object);
  member->object = s.parked;
  s.parked = held;
  s.stop_lists = stop_lists;
  return 0;
}

// The texts own the characters and the list points into them. Both outlive the call, so the
// pointers a caller received hold until the next proxtop_suggest.
std::vector<std::string> suggestion_texts;
std::vector<const char*> suggestion_list;

}  // namespace

int proxtop_open_lexicon(int language, const char* lexicon_file, const char* /*option*/, const char* directory) {
  prox_begin_call();
  ProxTopState& s = proxtop_state();
  if (s.lexicon_language != 0) return prox_set_error(kProxFull, kModTop);
  if (!lexicon_file || !directory) return prox_set_error(kProxNullPointer, kModTop);
  if (open_parts(language, lexicon_file, directory) != 0) {
    // Read before the clean-up, which works through the same error ring.
    const int code = prox_error_code(0), module = prox_error_module(0);
    close_lexicon_parts();
    // Closing may push; the call answers the failure that stopped it.
    if (prox_error_code(0) != code || prox_error_module(0) != module) prox_set_error(code, module);
  }
  return prox_status();
}

int proxtop_close_lexicon() {
  prox_begin_call();
  close_lexicon_parts();
  return prox_status();
}

int proxtop_lexicon_language() { return proxtop_state().lexicon_language; }

// What the caller finds in found is the identifier of the member that accepted the word, or -1
// when the analysis of its parts did. A word from the lexicon is remembered, so checking it again
// can answer with the identifier of the accepted-words cache instead.
int proxtop_check_word(const char* word, int length, int* found) {
  prox_begin_call();
  *found = 0;
  if (proxtop_too_long(word, length, kProxWordLimit)) return prox_status();
  if (proxtop_activate(proxtop_state().lexicon_language) != 0) return prox_status();
  const std::string text = proxtop_engine_text(word, length);
  if (prox_check(text.c_str()) != 0) *found = prox_check_result().identifier;
  return prox_status();
}

int proxtop_suggest(const char* word, int length, const char* const** list) {
  prox_begin_call();
  suggestion_texts.clear();
  // The caller gets a list holding just the closing null before anything can fail, so it may walk
  // the list without looking at the status.
  suggestion_list.assign(1, nullptr);
  *list = suggestion_list.data();
  if (proxtop_too_long(word, length, kProxWordLimit)) return prox_status();
  if (proxtop_activate(proxtop_state().lexicon_language) != 0) return prox_status();
  const std::string text = proxtop_engine_text(word, length);
  for (const char* const* at = prox_suggest(text.c_str()); *at; ++at)
    suggestion_texts.push_back(proxtop_program_text(*at));
  suggestion_list.clear();
  // The pointers are taken only after the last text is stored. Adding a text can move the strings
  // in the vector, and pointers taken earlier would then be stale.
  for (const std::string& s : suggestion_texts) suggestion_list.push_back(s.c_str());
  suggestion_list.push_back(nullptr);
  *list = suggestion_list.data();
  return prox_status();
}

int proxtop_add_session_word(const char* word) {
  prox_begin_call();
  if (proxtop_too_long(word, -1, kProxWordLimit)) return prox_status();
  if (proxtop_activate(proxtop_state().lexicon_language) != 0) return prox_status();
  add_to_store(kIdSessionWords, word, true);
  return prox_status();
}

int proxtop_add_stop_word(const char* word) {
  prox_begin_call();
  // In dictionary mode the slot holds the empty store, and a word added now would end up there.
  // The call therefore does nothing and answers 0.
  if (!proxtop_state().stop_lists) return prox_status();
  if (proxtop_too_long(word, -1, kProxWordLimit)) return prox_status();
  if (proxtop_activate(proxtop_state().lexicon_language) != 0) return prox_status();
  add_to_store(kIdStopWords, word, false);
  return prox_status();
}

int proxtop_use_stop_lists() {
  prox_begin_call();
  swap_stop_slot(true);
  return prox_status();
}

int proxtop_use_dictionaries() {
  prox_begin_call();
  swap_stop_slot(false);
  return prox_status();
}

// Empties the accepted-words cache by replacing it, so that the next check of a word asks the
// dictionaries and the lexicon again instead of an older answer.
int proxtop_sync_user_dictionaries() {
  prox_begin_call();
  ProxTopState& s = proxtop_state();
  int slot = -1;
  ProxStore* cache = path_store(kIdAcceptedCache, &slot);
  if (!cache) return prox_set_error(kProxNoData, kModTop);
  // The new store is made before the old one is freed, so a failure leaves the path with a working
  // cache.
  ProxStore* fresh = prox_store_create(s.cache_size, s.lexicon_language);
  if (!fresh) return prox_status();
  prox_store_free(cache);
  prox_path_member(slot)->object = fresh;
  return prox_status();
}

// Existing stores keep their size. Both values count at the next proxtop_open_lexicon, and the
// cache size already at the next proxtop_sync_user_dictionaries.
int proxtop_set_store_sizes(std::size_t cache_size, std::size_t session_size) {
  prox_begin_call();
  proxtop_state().cache_size = cache_size;
  proxtop_state().session_size = session_size;
  return prox_status();
}
