// Spelling suggestions: for a refused word at most 16 corrections, best
// first, in the capitalisation the user wrote.  Candidates come from one-
// step edits over the user dictionaries on the path with the suggestion
// flag and from the suggestions of the lexicons on it (Hunspell's answers
// stand for the phonetic and compound passes), gathered in a candidate
// list of 16 ranked slots and then kept by their longest common
// subsequence with the input.
#pragma once

constexpr int kSuggestCount = 16;
constexpr int kSuggestWordSize = 32;  // 31 bytes and NUL

struct ProxCandidate {
  unsigned score;
  unsigned char flags;  // the candidate's category
  char word[kSuggestWordSize];
};

struct ProxCandidateList {
  ProxCandidate slots[kSuggestCount];
  int rank[kSuggestCount];  // slot numbers by descending score
  int count;
  unsigned threshold;  // the score a candidate must beat once the list is full
};

// Empties the list with the starting threshold.
void prox_candidates_clear(ProxCandidateList* list, unsigned threshold);
// Adds the word (at most 31 bytes) with the score and flags: placed before
// the first candidate of a lower score; nothing changes when the same word
// with the same flags already ranks at least as high, or when 16 hold at
// least the score.  The same word and flags lower down is raised and moved
// up instead of added twice; with 16 held the lowest-ranked one gives up
// its slot.  Whether the list changed.
bool prox_candidate_add(ProxCandidateList* list, const char* word, unsigned score, int flags);

// The score of a stored word (lower case) one editing step from the key
// (lower case), 0 when more than one step away: a swap of two adjacent
// letters 65526, a wrong first letter 65480, another wrong letter 65464,
// one letter too many in the key 65501, one too few 65485, only accents
// differing 65535; less 2 for each letter that matches only without its
// accent.  Words longer than 15 letters are never candidates.
unsigned prox_edit_score(const char* key, const char* stored);

// The suggestions for the word (engine code page) over the current
// language's members of the path: a null-terminated list of at most 16
// words in the engine's code page, owned by the engine until the next
// call; empty when the word cannot be folded.  French, Canadian-French
// and Italian correct a word after its elided prefix, Catalan also before
// its enclitic ending, and put them back; a Dutch word's capital ij is
// written as the user wrote it.
const char* const* prox_suggest(const char* word);
// The candidate list the last prox_suggest built, before the final choice.
const ProxCandidateList& prox_suggest_candidates();
