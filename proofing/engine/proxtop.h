// The engine's entry points (module O): the only way the editor reaches
// the linguistic engine.  Each begins with prox_begin_call and answers 0
// or the code of the newest ring entry, so a status tells of that call's
// own failures only; nothing is thrown.  Texts cross in code page 1252
// and are translated to and from the engine's code page here.
//
// The state is engine-wide: at most one lexicon (with its detection
// environment, stores, Hunspell dictionary and hyphenator) and one
// thesaurus are open, each for one language, and the user-dictionary
// language is the open lexicon's.  A multi-step opener that fails closes
// what it opened and leaves the previous state.
//
// Length rules: words checked, suggested, added or looked up must be
// shorter than 32 bytes, a word to delete shorter than 64, and paths
// shorter than 256; else 105 and nothing is looked up.
#pragma once

#include <cstddef>

#include "proofing/engine/thesaurus_entries.h"

struct ProxStore;
struct ProxDict;

constexpr int kProxWordLimit = 32;
constexpr int kProxDeleteLimit = 64;
constexpr std::size_t kStopWordsSize = 1024;
constexpr std::size_t kDefaultSessionSize = 4096;
constexpr std::size_t kDefaultCacheSize = 8192;

// Modes of proxtop_open_word_list.
constexpr int kWordListTest = 0;
constexpr int kWordListCreate = 16;
constexpr int kWordListReadOnly = 64;

// Start and end.  proxtop_init also makes PointerArray close its handles
// through proxtop_close_dictionary.
int proxtop_init();
int proxtop_terminate();
// Sets one entry of the input character map: both in 1 to 255, from not
// tab, line feed or carriage return, else 107.
int proxtop_set_char_map(int from, int to);

// The lexicon.  The directory is a prefix joined directly (it ends in a
// separator); the option names no file here.
int proxtop_open_lexicon(int language, const char* lexicon_file, const char* option, const char* directory);
int proxtop_close_lexicon();
// The language of the open lexicon, 0 for none.
int proxtop_lexicon_language();

// found: 0 refused, else the accepting member's identifier (-1 for the
// language's analysis).
int proxtop_check_word(const char* word, int length, int* found);
// A null-terminated list of at most 16 suggestions in code page 1252,
// owned by the engine until the next call.
int proxtop_suggest(const char* word, int length, const char* const** list);
int proxtop_add_session_word(const char* word);
// Only in stop-list mode; otherwise 0 and nothing stored.
int proxtop_add_stop_word(const char* word);
int proxtop_use_stop_lists();
int proxtop_use_dictionaries();
int proxtop_sync_user_dictionaries();
int proxtop_set_store_sizes(std::size_t cache_size, std::size_t session_size);

// Dictionaries and word lists.
ProxStore* proxtop_open_dictionary(int identifier, int flags, std::size_t size, int language);
// Frees a store made by proxtop_open_dictionary and takes it off the
// search path; null is accepted.  The PointerArray close hook.
void proxtop_close_dictionary(void* store);
ProxDict* proxtop_open_word_list(int identifier, int mode, const char* path);
int proxtop_close_word_list(ProxDict* handle);
int proxtop_create_user_dictionary(const char* name, const char* directory);
int proxtop_load_user_dictionary(const char* name, ProxDict** handle, const char* directory);
int proxtop_unload_user_dictionary(ProxDict** handle);
// One word per call into the buffer (`size` bytes), in its stored
// capitalisation, a pair as "word;replacement"; done becomes 1 at the end.
int proxtop_list_user_words(ProxDict* handle, char* buffer, int size, int first, int* done);
int proxtop_add_user_word(ProxDict* handle, const char* word);
int proxtop_delete_user_word(ProxDict* handle, const char* word);
int proxtop_add_replacement(ProxDict* handle, const char* word, const char* replacement);
int proxtop_find_replacement(ProxDict* handle, const char* word, char* buffer, int size, int* found);
// Frees every member of the search path and empties it.
int proxtop_clear_search_path();

// The thesaurus.
int proxtop_open_thesaurus(int language, const char* file, const char* directory);
int proxtop_close_thesaurus();
// count: 1 when the word has meanings, else 0; arms the meaning cursor.
int proxtop_thesaurus_lookup(const char* word, int length, int* count);
// The next meaning's displayed header and its five lists (null for a
// relation it lacks), in code page 1252 and owned by the engine until the
// next call; past the last, header is null, the lists cleared and the
// cursor disarmed.  102 when no lookup is armed.
int proxtop_thesaurus_next_meaning(const char** header, const char* const* lists[kThesaurusLists]);
// The suggestions for the word that have meanings.
int proxtop_thesaurus_filter(const char* word, int length, const char* const** list);
