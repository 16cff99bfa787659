// Folding a word into its lookup key and case class (module F), and the
// permission test of a word's class against an entry's category.
//
// Classes: 1 lower case; 2 capital initial, the rest lower case; 3 no
// lower-case letter and more than one capital; 16 any other mixture, a
// character that is no letter or full stops inside the word.  A final full
// stop adds 4.  A dotted abbreviation ("u.s.", letters at odd positions,
// full stops at even ones, ending in one) is 8 plus 1, 2 or 3 for its
// letters (8 alone when they have no case).  Letters are the engine's
// (class bits lower, upper and caseless).
//
// The key is the word in lower case with its full stops removed; for
// classes 16 and 20 inner full stops stay and the key is followed by the
// byte 8 and the word as written, so that the exact spelling takes part in
// every comparison.
#pragma once

constexpr int kFoldMaxLimit = 64;
constexpr unsigned char kKeyExactMark = 8;

// The class list, in the order of the permission masks' bits.
constexpr int kProxClassCount = 11;
extern const int kProxClassList[kProxClassCount];

// Folds the word (engine code page) into `key` (`limit` bytes, at most 64)
// and answers its class, or -1 with 104 (empty), 105 (the word or its key
// reaches the limit), 106 (a byte 8) or 107 (a limit over 64) pushed in
// module F.  Dutch folds "ij" into one letter and Swiss German "Ae", "Oe",
// "Ue" into the letters with diaeresis, by the current language.
int prox_fold_word(const char* word, char* key, int limit);
// Writes the key (its letters; an exact spelling after byte 8 is taken as
// it stands) in the capitalisation of the class into `out` (`size` bytes).
void prox_apply_case(const char* key, int word_class, char* out, int size);
// How a Dutch word with a capital initial writes its ij: both letters
// capital ("IJssel", the Dutch rule and the default) or the i alone
// ("Ijssel").  Suggestions write in the mode the user's own word shows and
// put the mode back afterwards.
enum class DutchIjCapitals { both, first };
DutchIjCapitals prox_dutch_ij_capitals();
void prox_set_dutch_ij_capitals(DutchIjCapitals mode);
// Whether a word of the class matches an entry of the category.  A class
// or category not in the list is refused with 102 in module G, except
// class 7 (an all-capital word with its full stop), which is tested as a
// capital word whose full stop may end an abbreviation: categories 1, 2, 3,
// 5, 6 and 11.
bool prox_class_permits(int word_class, int category);
// The category an entry takes for a word accepted as written: its class,
// class 7 standing for capitals (3).
int prox_category_of_class(int word_class);
// The position of a class in the list, or -1.
int prox_class_position(int word_class);
