// The search path (module H) and the spelling check over it.  The path is
// up to 32 members, each an object of a kind (an in-memory word store, a
// lexicon through its HunspellBackend, a user dictionary) with its flags,
// language (0: every language) and identifier, searched in the order they
// were added.  A check folds the word (word_folding.h) and asks each member
// in turn; a hit is accepted only when its category permits the word's
// class.  The path does not own its members' objects, except that the
// accepted-words cache (identifier 2) is recreated in place when full.
#pragma once

// Kinds.
constexpr int kPathStore = 1;
constexpr int kPathWordList = 2;
constexpr int kPathLexicon = 4;
constexpr int kPathDictionary = 8;
constexpr int kPathCompound = 32;
// Flags (the purposes a member serves, and exclusive).
constexpr int kPathSuggestions = 1;
constexpr int kPathChecking = 2;
constexpr int kPathHyphenation = 4;
constexpr int kPathExclusive = 8;

constexpr int kProxPathSize = 32;

// Identifiers the editor gives its members.
constexpr int kIdSessionWords = 1;
constexpr int kIdAcceptedCache = 2;
constexpr int kIdWordList = 3;
constexpr int kIdMainLexicon = 4;
constexpr int kIdUserDictionary = 5;
constexpr int kIdStopWords = 6;

struct ProxPathMember {
  void* object;  // ProxStore*, HunspellBackend*, ProxDict*
  int kind;
  int flags;
  int language;
  int identifier;
};

// Adds a member at the end: its slot, or -1 with 101 in module H when the
// path is full.
int prox_path_add(void* object, int kind, int flags, int language, int identifier);
// Takes the member out (the later ones move up); the object is not freed.
void prox_path_remove(int slot);
void prox_path_clear();
int prox_path_count();
// The member of a slot, or null.
ProxPathMember* prox_path_member(int slot);
// The slot of the first member with the identifier, or -1.
int prox_path_find(int identifier);
// Replaces the store of the slot by one of twice the capacity holding the
// same entries (the old one freed); on failure the old one stays.  The
// status.
int prox_store_grow(int slot);

// The results of the last check.
struct ProxCheckResult {
  char key[64];
  int key_length;
  int word_class;
  int identifier;  // of the accepting member; -1 for an analysis
  int category;
  int mark;
};
const ProxCheckResult& prox_check_result();

// The purpose of the passes: kPathChecking (the default) or
// kPathHyphenation.
void prox_set_purpose(int purpose);

// One pass over the path for the last folded word with the members of the
// kinds: the accepting member's kind, 0 when none accepted.
int prox_search(int kinds);
// Folds and checks the word (engine code page): 0 when refused, else the
// matched category plus 256 times the accepting member's kind.
int prox_check(const char* word);

// The language's apostrophe-and-hyphen analysis, asked for a refused word
// holding either: positive when it accepts the word.  Null: none.
using ProxWordAnalysis = int (*)(const char* word);
void prox_set_apostrophe_hyphen_analysis(ProxWordAnalysis analysis);

// Makes the language current (it must have been opened, else 102 in
// module F).  The status.
int prox_activate_language(int language);
