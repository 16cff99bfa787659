// Every test program runs with user folders of its own: XDG_CONFIG_HOME
// and XDG_DATA_HOME point into a fresh temporary folder made when the
// program starts and removed when it ends.  What a test, or a program it
// starts, writes for "the user" never reaches the real home, and what an
// earlier run left there never changes a result.  A test that sets these
// variables itself (to look at the files) still may.
#pragma once

#include <string>

// Makes the folder and points the variables into it ("config", "data");
// answers the folder.  The folder is removed at exit.
std::string use_private_user_folders();
