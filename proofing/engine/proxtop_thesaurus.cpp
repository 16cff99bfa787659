// The thesaurus's entry points: opening it into its search-path slot, the
// lookup and its meaning cursor, and the suggestions that have meanings.
#include <string>
#include <vector>

#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/proxtop_state.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/suggestions.h"
#include "proofing/engine/thesaurus.h"
#include "proofing/engine/thesaurus_format.h"

namespace {

// The meaning cursor of the last lookup: the word and the next number,
// 0 when disarmed.
std::string cursor_word;
// Meanings are numbered from 1, which leaves 0 free to say that no lookup is being walked.
int cursor_next = 0;

// What the last call handed out, in code page 1252.
std::string shown_header;
// The words own the text that the lists point to, so what proxtop_thesaurus_next_meaning hands out
// lasts until it is called again.
std::vector<std::string> shown_words[kThesaurusLists];
std::vector<const char*> shown_lists[kThesaurusLists];
std::vector<std::string> filter_texts;
std::vector<const char*> filter_list;

// Ends the life of the pointers handed out before and nulls the caller's array, so an early return
// leaves it nothing stale to read.
void clear_shown(const char* const* lists[kThesaurusLists]) {
  for (int i = 0; i < kThesaurusLists; ++i) {
    shown_words[i].clear();
    shown_lists[i].clear();
    lists[i] = nullptr;
  }
}

void close_thesaurus_parts() {
  ProxTopState& s = proxtop_state();
  // The object is asked for and taken off the path while the thesaurus is still open; after
  // prox_thesaurus_close the member would point at something gone.
  if (void* object = prox_thesaurus_object()) proxtop_remove_member(object);
  prox_thesaurus_close();
  if (s.thesaurus_language) release_language_record(s.thesaurus_language);
  s.thesaurus_language = 0;
  cursor_next = 0;
}

int open_parts(int language, const char* file, const char* directory) {
  ProxTopState& s = proxtop_state();
  if (const int status = open_language_record(language); status != 0) return status;
  // Noted at once, so that close_thesaurus_parts releases the record whichever later step fails.
  s.thesaurus_language = language;
  if (const int status = prox_activate_language(language); status != 0) return status;
  std::string path;
  if (proxtop_make_path(&path, directory, file, nullptr) < 0) return prox_status();
  if (const int status = prox_thesaurus_open(path.c_str(), language); status != 0) return status;
  if (prox_path_add(prox_thesaurus_object(), kPathThesaurus, 0, language, kIdThesaurus) < 0) return prox_status();
  // Tested when the thesaurus is already open and on the path. A language without a formatter thus
  // fails the whole opening, and the caller takes both back.
  if (!thesaurus_has_formatter(language)) return prox_set_error(kProxBounds, kModTop);
  prox_set_thesaurus_mask(kThesaurusDefaultMask);
  return 0;
}

int activate_thesaurus() {
  if (!prox_thesaurus_is_open()) return prox_set_error(kProxNoData, kModTop);
  return proxtop_activate(proxtop_state().thesaurus_language);
}

}  // namespace

int proxtop_open_thesaurus(int language, const char* file, const char* directory) {
  prox_begin_call();
  if (prox_thesaurus_is_open()) return prox_set_error(kProxFull, kModTop);
  if (!file || !directory) return prox_set_error(kProxNullPointer, kModTop);
  if (open_parts(language, file, directory) != 0) {
    // The clean-up can add errors of its own, so the reason for the failure is saved first and put
    // back in front if needed.
    const int code = prox_error_code(0), module = prox_error_module(0);
    close_thesaurus_parts();
    if (prox_error_code(0) != code || prox_error_module(0) != module) prox_set_error(code, module);
  }
  return prox_status();
}

int proxtop_close_thesaurus() {
  prox_begin_call();
  close_thesaurus_parts();
  return prox_status();
}

// The count only says whether there is a first meaning, so it is 0 or 1 and not the number of
// meanings. The meanings themselves are fetched one by one with proxtop_thesaurus_next_meaning.
int proxtop_thesaurus_lookup(const char* word, int length, int* count) {
  prox_begin_call();
  *count = 0;
  // Disarmed before the checks, so that a failed lookup cannot leave the cursor walking the
  // previous word.
  cursor_next = 0;
  if (proxtop_too_long(word, length, kProxWordLimit)) return prox_status();
  if (activate_thesaurus() != 0) return prox_status();
  const std::string text = proxtop_engine_text(word, length);
  if (text.empty()) return prox_set_error(kProxEmptyString, kModThesaurus);
  std::vector<std::string> headers;
  if (thesaurus_meanings(text.c_str(), 1, 1, &headers) > 0) *count = 1;
  cursor_word = text;
  // Armed even when nothing was found: the next call then ends the walk normally, with a null
  // header and status 0, instead of reporting a missing lookup.
  cursor_next = 1;
  return prox_status();
}

// For a word with two meanings, the first two calls deliver them, the third answers 0 with a null
// header, and a fourth fails with kProxNoData because the cursor is disarmed. Callers should
// therefore stop at the null header.
int proxtop_thesaurus_next_meaning(const char** header, const char* const* lists[kThesaurusLists]) {
  prox_begin_call();
  *header = nullptr;
  clear_shown(lists);
  if (cursor_next == 0) return prox_set_error(kProxNoData, kModTop);
  if (activate_thesaurus() != 0) return prox_status();
  std::vector<std::string> headers;
  // One meaning is asked for at the cursor's number. Any result but 1 is taken as the end, and the
  // error it may have left is cleared.
  if (thesaurus_meanings(cursor_word.c_str(), cursor_next, 1, &headers) != 1) {
    cursor_next = 0;
    prox_begin_call();
    return 0;
  }
  const char* const* words[kThesaurusLists];
  if (!thesaurus_meaning_words(cursor_next, words)) return prox_status();
  // Moved on only once the words are at hand, so a failure above leaves the cursor on the same
  // meaning.
  ++cursor_next;
  shown_header = proxtop_program_text(headers[0]);
  *header = shown_header.c_str();
  for (int i = 0; i < kThesaurusLists; ++i) {
    // A list the meaning lacks stays null for the caller, while one that exists but is empty
    // becomes a list with only the closing null.
    if (!words[i]) continue;
    for (const char* const* at = words[i]; *at; ++at) shown_words[i].push_back(proxtop_program_text(*at));
    for (const std::string& w : shown_words[i]) shown_lists[i].push_back(w.c_str());
    shown_lists[i].push_back(nullptr);
    lists[i] = shown_lists[i].data();
  }
  return prox_status();
}

// Runs the ordinary suggestions under the thesaurus's language and keeps, in their order, those
// that have meanings. The result lasts until the next call of this function.
int proxtop_thesaurus_filter(const char* word, int length, const char* const** list) {
  prox_begin_call();
  filter_texts.clear();
  filter_list.assign(1, nullptr);
  *list = filter_list.data();
  if (proxtop_too_long(word, length, kProxWordLimit)) return prox_status();
  if (activate_thesaurus() != 0) return prox_status();
  const std::string text = proxtop_engine_text(word, length);
  for (const char* const* at = prox_suggest(text.c_str()); *at; ++at)
    if (thesaurus_has_meanings(*at)) filter_texts.push_back(proxtop_program_text(*at));
  // Takes out the placeholder null from the start of the call before the real pointers go in.
  filter_list.clear();
  for (const std::string& t : filter_texts) filter_list.push_back(t.c_str());
  filter_list.push_back(nullptr);
  *list = filter_list.data();
  return prox_status();
}
