// Path names: separators, the parts of a path, joining, absolute forms and
// backup names.
//
// On this system a path uses "/" between folders; "\" is accepted as well
// wherever a path comes from a setting or a script (to_slashes converts
// it), and either counts as a folder separator when a path is taken apart.
// ";" separates the elements of a path list.  Functions that hand out a
// C text allocate it with std::malloc; the caller frees it with std::free.
// Results said to live in a reused program-wide place stay valid until the
// next call of the same function: callers copy what they keep.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr char dir_separator = '/';
constexpr char path_list_separator = ';';

bool is_dir_separator(char c);
// The first ";" in the text, or null.
const char* find_path_list_separator(const char* text);

// The path with every "\" turned into "/".
std::string to_slashes(std::string_view path);

// True for a path that must not be put under another folder: one that
// begins with a separator, with "." or ".." followed by a separator or the
// end, or with a letter and a colon.
bool is_absolute_path(std::string_view path);

// The text before the last separator; empty when there is none.
std::string directory_part(std::string_view path);
// The part after the last separator, or the whole path (a pointer into it).
const char* file_name_part(const char* path);

// The directory without its trailing separators (a lone root kept), one
// "/" unless the directory is empty or already ends in one, then the file
// name.  An empty directory gives the file name alone.
std::string join_path_string(std::string_view directory, std::string_view file_name);
char* join_path(const char* directory, const char* file_name);  // std::free it

// The directory, "/" and the name (empty for a null name) into `buffer`,
// cut to fit `size`; answers the buffer.
char* path_join_buffer(const char* name, const char* directory, char* buffer, size_t size);

// The absolute, normalised form of the path ("" when it cannot be formed).
std::string full_path_string(std::string_view path);
// Into the buffer (null when it does not fit), or a new text when the
// buffer is null (std::free it); null when the path cannot be made absolute.
char* full_path(const char* path, char* buffer, size_t size);

// A backup name for the path's file name within 8.3 limits, the folder
// part kept; lives in a reused program-wide place.
//  - a suffix with a dot replaces the extension ("a.htm", ".bak" -> "a.bak"),
//    the base shortened by the suffix's characters before its dot;
//  - a suffix without a dot ends the extension, which is shortened so that
//    both fit in three characters ("document.htm", "~" -> "document.ht~");
//  - with no dot at all, the name is shortened so that both fit in eight
//    ("longname", "~" -> "longnam~").
const char* compose_83_name(const char* name, const char* suffix);
std::string compose_83_name_string(std::string_view name, std::string_view suffix);

// A std::malloc'd copy; the program ends with the memory-exhausted message
// when memory is short, as the allocation layer does.
char* heap_text(std::string_view text);

// The path shortened for a list or label of `width` characters: a path not
// longer is kept; otherwise "..." and the tail from the first separator
// within the last width - 3 characters (or exactly that many characters
// when there is none), or with a drive ("X:" at the start) the drive, ":",
// the character after the colon, "..." and a tail of width - 6.
std::string abbreviate_path(std::string_view path, size_t width);
