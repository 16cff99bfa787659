// The entry points of word stores, word lists and user dictionaries.
#include <cstring>
#include <string>

#include "proofing/engine/error_ring.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/proxtop_state.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/thesaurus.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"
#include "proofing/engine/word_store.h"

namespace {

// Suggestions and hyphenation are never asked of a word list.
constexpr int kListFlagsKept = 0xF & ~(kPathSuggestions | kPathHyphenation);

// Makes the user-dictionary language current: 102 in module O without one.
int activate_user_language() { return proxtop_activate(proxtop_state().user_language); }

// The entry points test this for non-zero and then answer prox_status(), so a null handle reaches
// the caller as kProxNullPointer in module O.
int check_handle(const ProxDict* handle) { return handle ? 0 : prox_set_error(kProxNullPointer, kModTop); }

// Copies the text into the buffer when it fits; 105 when it does not.
int copy_out(const std::string& text, char* buffer, int size) {
  // The buffer needs a byte for the NUL: nine characters with size 9 are refused, with size 10
  // they fit. Testing size <= 0 first keeps a negative size from becoming a huge unsigned one in
  // the cast.
  if (size <= 0 || text.size() >= static_cast<std::size_t>(size)) return prox_set_error(kProxTooLong, kModTop);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

// With flags 0 the store is only created and stays off the search path; otherwise it also becomes
// a member. Language -1 creates a store without a language and enters it with language 0, which
// prox_search accepts under every current language. Other values of language make the current
// language the owner.
ProxStore* proxtop_open_dictionary(int identifier, int flags, std::size_t size, int language) {
  prox_begin_call();
  const int owner = language == -1 ? -1 : current_language();
  ProxStore* store = prox_store_create(size, owner);
  if (!store || flags == 0) return store;
  // The suggestion and hyphenation flags are masked out here, so a caller may pass them without
  // effect.
  if (prox_path_add(store, kPathStore, flags & kListFlagsKept, owner == -1 ? 0 : owner, identifier) < 0) {
    // The caller gets null and could never close the store, so it is freed here when the path is
    // full.
    prox_store_free(store);
    return nullptr;
  }
  return store;
}

// Works for stores on the path and for those opened with flags 0. The member goes before the store
// is freed, so that no search meets a slot pointing at freed memory.
void proxtop_close_dictionary(void* store) {
  prox_begin_call();
  if (!store) return;
  proxtop_remove_member(store);
  prox_store_free(static_cast<ProxStore*>(store));
}

// The mode carries two things: its low four bits are the search-path flags, and the create and
// read-only bits go to prox_dict_open. With the low four bits 0 the list is opened but not
// searched. A listed one belongs to the language current at this moment, and prox_search passes it
// over while another is current.
ProxDict* proxtop_open_word_list(int identifier, int mode, const char* path) {
  prox_begin_call();
  if (!path) {
    prox_set_error(kProxNullPointer, kModTop);
    return nullptr;
  }
  if (proxtop_too_long(path, -1, 256)) return nullptr;
  ProxDict* dict = prox_dict_open(path, mode & (kWordListCreate | kWordListReadOnly));
  if (!dict || (mode & 0xF) == 0) return dict;
  if (prox_path_add(dict, kPathDictionary, mode & 0xF, current_language(), identifier) < 0) {
    prox_dict_close(dict);
    return nullptr;
  }
  return dict;
}

int proxtop_close_word_list(ProxDict* handle) {
  prox_begin_call();
  if (check_handle(handle) != 0) return prox_status();
  // Removal goes by the object and not by its identifier, since several members may carry the same
  // one.
  proxtop_remove_member(handle);
  prox_dict_close(handle);
  return prox_status();
}

// Nothing stays open afterwards: the dictionary is opened with kDictCreate and closed at once, and
// proxtop_load_user_dictionary has to be called to use it. If the open fails, its error is what
// prox_status() answers.
int proxtop_create_user_dictionary(const char* name, const char* directory) {
  prox_begin_call();
  if (activate_user_language() != 0) return prox_status();
  std::string path;
  if (proxtop_make_path(&path, directory, name, nullptr) < 0) return prox_status();
  if (ProxDict* dict = prox_dict_open(path.c_str(), kDictCreate)) prox_dict_close(dict);
  return prox_status();
}

// The handle is null on every failure and is set only when the dictionary is both open and on the
// search path. It is entered for the user language, so checks under another language skip it.
int proxtop_load_user_dictionary(const char* name, ProxDict** handle, const char* directory) {
  prox_begin_call();
  *handle = nullptr;
  if (activate_user_language() != 0) return prox_status();
  std::string path;
  if (proxtop_make_path(&path, directory, name, nullptr) < 0) return prox_status();
  ProxDict* dict = prox_dict_open(path.c_str(), 0);
  if (!dict) return prox_status();
  // Each loaded user dictionary gets the same identifier, so several can be open at once but only
  // the object tells them apart.
  if (prox_path_add(dict, kPathDictionary, kPathSuggestions | kPathChecking, proxtop_state().user_language,
                    kIdUserDictionary) < 0) {
    // The code is read before closing, because closing may put a newer error in front of it. If
    // that happened, the code of the failed add is set again so that the caller learns why loading
    // stopped.
    const int code = prox_error_code(0);
    prox_dict_close(dict);
    if (prox_error_code(0) != code) prox_set_error(code, kModSearchPath);
    return prox_status();
  }
  *handle = dict;
  return prox_status();
}

// The caller's variable is set to null at the end, so a second unload through it stops at
// check_handle instead of closing the dictionary twice.
int proxtop_unload_user_dictionary(ProxDict** handle) {
  prox_begin_call();
  if (!handle || check_handle(*handle) != 0) return prox_status();
  proxtop_remove_member(*handle);
  prox_dict_close(*handle);
  *handle = nullptr;
  return prox_status();
}

// A caller passes a non-zero first to start the list and 0 to go on. The done flag starts at 1 and
// is cleared only once a word is in the buffer, so the end of the list, an error and a buffer that
// is too small (105) all leave it set.
int proxtop_list_user_words(ProxDict* handle, char* buffer, int size, int first, int* done) {
  prox_begin_call();
  *done = 1;
  if (check_handle(handle) != 0) return prox_status();
  char text[2 * kProxDeleteLimit + 8];
  int category = 0;
  const int kind = prox_dict_list_next(text, sizeof text, &category, first ? 1 : 0, handle);
  if (kind < 0) return prox_status();
  std::string word = text;
  // Kind 0 is a stored key whose case is kept apart in the category, so the written form has to be
  // rebuilt. Entries of other kinds are handed out as they stand.
  if (kind == 0) {
    char cased[sizeof text];
    prox_apply_case(text, category, cased, sizeof cased);
    word = cased;
  }
  if (copy_out(proxtop_program_text(word), buffer, size) == 0) *done = 0;
  return prox_status();
}

// The dictionary keeps the folded key together with a category made from the word's class, the
// pair that search_member later compares with a checked word. A word that cannot be folded is not
// added, and the fold's error is the answer.
int proxtop_add_user_word(ProxDict* handle, const char* word) {
  prox_begin_call();
  if (check_handle(handle) != 0 || proxtop_too_long(word, -1, kProxWordLimit)) return prox_status();
  if (activate_user_language() != 0) return prox_status();
  const std::string text = proxtop_engine_text(word);
  char key[kFoldMaxLimit];
  const int word_class = prox_fold_word(text.c_str(), key, kProxWordLimit);
  if (word_class < 0) return prox_status();
  prox_dict_insert(key, prox_category_of_class(word_class), handle);
  return prox_status();
}

// Takes either a plain word or a replacement entry. The folded word is tried first; only if the
// dictionary lacks it is the text read as a pair split at a semicolon.
int proxtop_delete_user_word(ProxDict* handle, const char* word) {
  prox_begin_call();
  if (check_handle(handle) != 0 || proxtop_too_long(word, -1, kProxDeleteLimit)) return prox_status();
  if (activate_user_language() != 0) return prox_status();
  const std::string text = proxtop_engine_text(word);
  char key[kFoldMaxLimit];
  const int word_class = prox_fold_word(text.c_str(), key, kProxDeleteLimit);
  // The word is deleted by inserting its key again with category 0, and lookups count only results
  // above 0 as hits.
  if (word_class >= 0 && prox_dict_find(key, handle) > 0) {
    // A word the dictionary accepted may be remembered: it goes from the
    // accepted-words cache too.
    prox_dict_insert(key, 0, handle);
    // prox_check puts words found in a dictionary into this cache, so without this step a deleted
    // word would still be accepted. When there is no cache the slot is -1, for which
    // prox_path_member answers null.
    const int slot = prox_path_find(kIdAcceptedCache);
    if (ProxPathMember* cache = prox_path_member(slot); cache && cache->kind == kPathStore)
      prox_store_remove(key, static_cast<ProxStore*>(cache->object));
    return prox_status();
  }
  // Only the part before the semicolon names the entry: "teh;the" hands on "teh". A semicolon in
  // front leaves no word, so it counts as nothing to delete.
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string::npos || semicolon == 0) {
    // Nothing to delete is no failure: the fold's complaint is not the call's.
    prox_begin_call();
    return 0;
  }
  // Clears what the failed fold or find left behind, so that the status speaks of the pair alone.
  prox_begin_call();
  prox_dict_pair(text.substr(0, semicolon).c_str(), "", handle);
  return prox_status();
}

int proxtop_add_replacement(ProxDict* handle, const char* word, const char* replacement) {
  prox_begin_call();
  if (check_handle(handle) != 0 || proxtop_too_long(word, -1, kProxWordLimit) ||
      proxtop_too_long(replacement, -1, kProxWordLimit))
    return prox_status();
  if (activate_user_language() != 0) return prox_status();
  // Both texts are converted but not folded, unlike the key in proxtop_add_user_word. The
  // temporary strings live until the call returns, which keeps their c_str() pointers valid.
  prox_dict_pair(proxtop_engine_text(word).c_str(), proxtop_engine_text(replacement).c_str(), handle);
  return prox_status();
}

// A word without a replacement is told by found staying 0, not by an error of this function's own.
// A replacement that does not fit the buffer gives 105, also with found at 0.
int proxtop_find_replacement(ProxDict* handle, const char* word, char* buffer, int size, int* found) {
  prox_begin_call();
  *found = 0;
  if (check_handle(handle) != 0 || proxtop_too_long(word, -1, kProxWordLimit)) return prox_status();
  if (activate_user_language() != 0) return prox_status();
  const std::string text = proxtop_engine_text(word);
  char replacement[2 * kProxDeleteLimit];
  if (prox_dict_replacement(text.c_str(), replacement, sizeof replacement, handle) != 1) return prox_status();
  char key[kFoldMaxLimit];
  // The asked word is folded only for its class, which is then applied to the replacement so that
  // its case follows the word typed. If the fold fails, class 1 is used.
  const int word_class = prox_fold_word(text.c_str(), key, kProxWordLimit);
  char cased[sizeof replacement];
  prox_apply_case(replacement, word_class < 0 ? 1 : word_class, cased, sizeof cased);
  if (copy_out(proxtop_program_text(cased), buffer, size) == 0) *found = 1;
  return prox_status();
}

int proxtop_clear_search_path() {
  prox_begin_call();
  ProxTopState& s = proxtop_state();
  // Going from the last slot down means that a removal never shifts a member still to be visited.
  for (int slot = prox_path_count() - 1; slot >= 0; --slot) {
    // The member is copied because prox_path_remove overwrites or gives up its slot, while the
    // object is still needed for freeing.
    const ProxPathMember member = *prox_path_member(slot);
    prox_path_remove(slot);
    switch (member.kind) {
      case kPathStore: prox_store_free(static_cast<ProxStore*>(member.object)); break;
      case kPathDictionary: prox_dict_close(static_cast<ProxDict*>(member.object)); break;
      case kPathLexicon:
        // The lexicon belongs to the unique_ptr in the state, so it is destroyed through that
        // owner and never through the member's untyped pointer.
        if (s.lexicon.get() == member.object) s.lexicon.reset();
        break;
      default: break;  // the thesaurus is its own module's to free
    }
  }
  return prox_status();
}
