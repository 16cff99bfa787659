// Applying the preferences after "OK" in the Options sheet: each changed
// record, in list order, is stored in the configuration, its effect is
// made visible (or its name joins the restart list), and its flag is
// cleared.  Then every HTML window takes its view mode again and every
// document window is re-laid out and redrawn; a non-empty restart list
// ends in one information alert naming every setting that waits for the
// next start.
#pragma once

#include <string>
#include <vector>

struct PreferenceHooks {
  // Loads the user dictionary after `user_dict` changed (the spelling
  // layer fills it); empty: nothing to load.
  void (*loadUserDictionary)() = nullptr;
};
PreferenceHooks& preference_hooks();

// Answers the names of the restart list, in order (empty when none).
std::vector<std::string> apply_preferences();

// The command `preferences`: builds the records, runs the Options sheet
// and applies the changes after OK.
void run_preferences_command();
