// What the entry points keep between calls, shared by their files.  The
// stores of the search path are found through their slots, never kept as
// pointers here: growing a store or renewing the accepted-words cache
// replaces the object in its slot.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class HunspellBackend;
struct ProxStore;

struct ProxTopState {
  int lexicon_language = 0;
  int user_language = 0;
  int thesaurus_language = 0;
  std::size_t cache_size = 8192;
  std::size_t session_size = 4096;
  // What an opening lexicon has taken so far (the failed opener's undo).
  int record_language = 0;
  int detection_language = 0;
  bool hyphenation = false;
  std::unique_ptr<HunspellBackend> lexicon;
  // Stop-list mode, and the store the stop-word slot does not hold: the
  // empty 8-byte store in stop-list mode, the stop words in dictionary
  // mode.
  bool stop_lists = true;
  ProxStore* parked = nullptr;
};

ProxTopState& proxtop_state();

// Takes the member holding the object off the search path.
void proxtop_remove_member(const void* object);
// The status after a length check: 105 in module O when the text (length
// bytes, a negative length meaning its own) reaches the limit.
bool proxtop_too_long(const char* text, int length, int limit);
// The text (its first `length` bytes, or up to its NUL for a negative
// length) in the engine's code page.
std::string proxtop_engine_text(const char* text, int length = -1);
// The engine text in code page 1252.
std::string proxtop_program_text(const std::string& engine);
// Joins the pieces (null ones skipped) into a path: -1 with 105 in module
// O when it would reach 256 bytes.
int proxtop_make_path(std::string* out, const char* a, const char* b, const char* c);
// Makes the language current for an entry point: 102 in module O when it
// is not open.
int proxtop_activate(int language);
