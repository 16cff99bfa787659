// Reference-counted language records: each language opened by the engine
// has an open count; a second open of the same language only counts up,
// and the record goes when the count returns to 0.  They stand for the
// phonetic environment of a language, which every lexicon and thesaurus
// open takes first, and so they are the block cache's users: the first
// open record acquires the cache and the last closed one releases it.  A
// language is made current only while its count is above 0.
#pragma once

// Counts the language up: 108 in module O outside 1 to 17; the cache's
// failure when the cache cannot be made.  The status.
int open_language_record(int language);
// Counts it down: 102 in module O when it is not open.  The status.
int release_language_record(int language);
int language_open_count(int language);
// Makes the language current: 108 in module O outside 1 to 17, 102 in
// module O when it is not open.  The status.
int make_language_current(int language);
// The current language, 0 for none (it becomes 0 when its record goes).
int current_language();
