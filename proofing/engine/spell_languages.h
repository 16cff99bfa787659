// The spelling language setting: its values and the engine's language
// index each names (Catalan has no value).
#pragma once

// The index of the value, compared ignoring ASCII case; -1 for none.
int spell_language_index(const char* value);
// The value of an index, or null.
const char* spell_language_value(int language);
