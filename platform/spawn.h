// Starting outside programs: an argument vector handed to posix_spawnp,
// never a shell, so names holding blanks, quotes, ";" or "$(...)" reach
// the program as they stand.
//
// A program that cannot be executed (missing, not executable) is a
// failure at once: glibc's posix_spawnp waits for the child's exec and
// answers its error.  Started children are remembered and reaped without
// waiting whenever another program starts (and by reap_started_children),
// so none is left a zombie.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace win {

// Starts argv[0] (searched on PATH when it holds no "/") with the vector;
// answers the child's process id, or -1 when it could not be started
// (also for an empty vector).
pid_t spawn_program(const std::vector<std::string>& argv);
// Reaps the started children that have ended (keeping how each ended, for
// started_child_state); answers how many remain.
int reap_started_children();

enum class ChildState { Running, Succeeded, Failed, Unknown };
// How a child this module started stands: still running, ended with
// status 0, ended otherwise (a non-zero status or a signal); Unknown for
// another process or one already asked about after its end.
ChildState started_child_state(pid_t child);
// The words of a program setting or command line: split at blanks, tabs
// and line ends, double quotes grouping (and dropped); nothing is expanded.
std::vector<std::string> split_program_words(const char* text);
// Opens the file with the desktop's opener ("xdg-open").
pid_t open_with_desktop(const std::string& file);

}  // namespace win
