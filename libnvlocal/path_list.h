// Searching along ";"-separated path lists.
//
// An element names a folder ("\" accepted for "/"); an empty element, or
// one made only of separators, stands for the current folder.  A name that
// is absolute in the sense of is_absolute_path is tried alone and the list
// is not used.  Search results live in a reused program-wide place until
// the next search.  The lists themselves are never modified.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Answers true when the candidate path is the one wanted.
using PathTest = std::function<bool(const char* path)>;

// The next element of the list: separators at its start are skipped; `next`
// receives the text after the separators that end the element, or null
// after the last element.  With `add_separator` a non-empty element that
// does not end in a separator gets "/".
std::string next_path_in_list(const char* list, const char** next, bool add_separator);
// The same into a buffer, cut to fit `size`; answers the buffer.
char* next_path_in_list(const char* list, char* buffer, size_t size, const char** next,
                        bool add_separator);

// The default list: the interpreter's "features path-list" entry, else ".".
// The interpreter installs the source when it starts.
using FeaturesPathSource = std::string (*)();
void set_features_path_list_source(FeaturesPathSource source);
const char* features_path_list();

// The test callers pass to search for a file they will read: the file can
// be opened for reading and is not a folder.
bool file_readable_callback(const char* path);

// The first folder of the list (default features_path_list) in which the
// name passes the test (default: file_readable_callback): the full name,
// or null.
const char* find_file_in_path_list(const char* name, const char* list, const PathTest& test);
// The same with the default test "the file exists"; once the configuration
// is running, each candidate formed from a list element has its "${name}"
// references expanded and, when relative, is put under the installation
// folder (rcqualify).  A name tried alone is tested unchanged.
const char* find_file_on_path(const char* name, const char* list, const PathTest& test);
// A search list for the program's own files (its rules, its display
// options, its templates): an element "." (or "./") stands for the
// installation folder rather than the current folder, so that the
// program finds its files wherever it was started from.  Other elements
// are kept (find_file_on_path puts relative ones under the installation
// folder).  Before the configuration runs the list is kept as it is.
std::string program_files_list(const char* list);
// Calls the test with each element of the list as a full path, in order;
// answers a std::malloc'd copy of the first it accepts (std::free it), or
// null.
char* find_config_file_on_path(const char* list, const PathTest& test);
