// The user's data folder: where the program keeps what a user adds or
// saves (user element extensions, display options, templates, recent
// files kept beside them), since the installation folder is read-only to
// the program.
//
// The folder is "$XDG_DATA_HOME/qvapp4" when XDG_DATA_HOME is an absolute
// path, else "~/.local/share/qvapp4" of $HOME or of the password entry;
// there is none when neither gives a home.  A file there is read over the
// installed file of the same name (the installed one is read when the user
// has none); every file the program writes on its own goes there.
#pragma once

#include <string>
#include <string_view>

// The user's home folder: $HOME, else the password entry's; empty when
// neither gives one.
std::string user_home_folder();
// The folder; empty when there is no home to put it in.
std::string user_data_folder();
// The user's file of the name (its last path component): the folder and
// the name; empty without a folder.
std::string user_data_path(std::string_view name);
// Creates the folder and its parents (new ones mode 0700); true when it
// exists afterwards.
bool make_user_data_folder();
// Whether the program can write the user's file of the path: the folder
// can be made and the file is writable (or does not exist yet in a
// writable folder).
bool user_data_writable(std::string_view path);
// The file to read for an installed file: the user's file of the same name
// when it exists, else the installed path itself.
std::string user_file_over(std::string_view installed);
