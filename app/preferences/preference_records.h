// Preference records: the settings the Options sheet edits, each bound to
// the control that shows it, its setting name and the program variable
// that holds it.
//
// The list is built on first use, in one fixed order (the order in which
// apply_preferences stores and applies them), and lives until the program
// frees it at exit.  A record changes only through the setters, which
// touch the variable only when the kind matches and the value differs,
// and then raise the record's changed flag; apply_preferences stores the
// flagged records and clears the flags.
//
// Helper-application records (control ids 1281 and 1282, the viewer and
// editor keys of one file extension) are added on demand; each holds the
// setting's value itself and a saved copy, which Cancel puts back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/app_settings.h"

enum class PreferenceKind : uint8_t { Text, Boolean, Integer, List };

struct PreferenceRecord {
  int32_t id = 0;
  std::string setting;
  // One of these is set, by kind: text (Text; for a helper record its own
  // `value`), list (List: a writer's ";"-joined list, empty for none),
  // flag (Boolean), number (Integer).
  SettingText* text = nullptr;
  std::string* list = nullptr;
  bool* flag = nullptr;
  int* number = nullptr;
  int minimum = 0;
  int maximum = 0;
  bool changed = false;
  PreferenceRecord* next = nullptr;
  PreferenceKind kind = PreferenceKind::Text;
  // Helper-application records only.
  bool helper = false;
  SettingText value;
  SettingText saved;

  // Whether the sheet checks the number against the range.
  bool hasRange() const { return kind == PreferenceKind::Integer && (minimum != 0 || maximum != 0); }
};

// The first record, building the list on first use (after making the
// font-name settings valid for the font cache).
PreferenceRecord* build_preference_records();
// The first record, or null before the list is built.
PreferenceRecord* first_preference();
// The first record of the control id, or null.
PreferenceRecord* find_preference(int32_t id);
// The helper record of a setting key ("viewer_png"), or null.
PreferenceRecord* find_helper_preference(const std::string& key);

// Each answers whether the value changed (and the record is now flagged).
bool set_preference_bool(PreferenceRecord* record, bool value);
bool set_preference_int(PreferenceRecord* record, int value);
// Text and list records: null or empty stores none.
bool set_preference_text(PreferenceRecord* record, const char* text);
// The record's value as text ("" for none; booleans "true"/"false",
// integers in decimal).
std::string preference_text(const PreferenceRecord& record);

// The viewer and editor records of the file extension, added when missing
// and, unless changed, reloaded from the settings with a saved copy.
void add_helper_preferences(const char* extension);
// Every changed helper record gets its saved copy back, flag cleared.
void restore_helper_preferences();

void free_preference_records();
