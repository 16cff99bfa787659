// Where user dictionaries live when `user_dict_path` is not set: the
// user's data folder first, where new ones are made (the installation
// folder is never written), then the lexicon folder, whose dictionaries
// stay readable by bare name.
#pragma once

#include <string>

// "<user's data folder>;<system_dict_path>"; the lexicon folder alone when
// there is no user's folder.
std::string default_user_dict_path(const char* system_dict_path);
