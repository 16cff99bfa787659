// Starting the configuration system.
//
// initrc runs once per program: it takes the options -nvtrace, -nvdir and
// -nvconfig (each with its value) out of the argument vector, sets the
// tracing level (option, else the NVTRACE environment variable), fixes the
// installation folder NVDIR (option, else the folder of the running
// program, else the NVDIR environment variable), forms the list of
// configuration files NVCONFIG (default: the user's file, then the one in
// NVDIR; replaced by the environment variable, then by the option) and
// reads the files.  An NVTRACE setting in the files can then only switch
// tracing on, and only when neither the option nor the environment set a
// level.  Once initrc is done NVDIR and NVCONFIG never change.
//
// The default list is "$XDG_CONFIG_HOME/<program>.ini" (else
// "~/.config/<program>.ini"), then "${NVDIR}/<program>.INI"; the first file
// of the list is the user configuration file that changed settings are
// saved to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Stores the program name (when non-empty) and runs initrc.
int init_configuration(const char* program_name, int& argc, char** argv);
// 0 on success, -1 when called a second time.
int initrc(int& argc, char** argv);

// The value of a configuration option, both removed from the vector
// (which stays null-terminated); for an option not given, the environment
// variable `environment_name` when that is not null and is set.
std::optional<std::string> take_rc_option(int& argc, char** argv, const char* option,
                                          const char* environment_name);

// The installation folder for a program path: its folder, without a last
// "bin" folder; empty for a path that is not absolute.
std::string install_dir_from_path(std::string_view path);

// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute,
// else ~/.config of $HOME or of the password entry; empty when neither.
std::string user_config_folder();

// Checks the installation folder: a warning for a relative path, the end
// of the program when it cannot be examined or is not a folder.
void check_nvdir(const std::string& nvdir);

// The tracing level named by a text (on 1 yes / off 0 no / 2 all full, any
// letter case); -1 for any other text.
int rc_trace_level_of(std::string_view text);

// Forgets the whole configuration (entries, names, tracing, options): the
// state before init_configuration.  For tests and tools.
void reset_configuration();
