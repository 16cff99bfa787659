// Tests and small services on files: access tests, copying, free space
// before a save, reading a whole text or binary file, and sniffing whether
// a file is markup, plain text or binary.
//
// The tests answer false when the system call fails; only read_whole_file
// raises failures.  read_whole_file's texts are std::malloc'd (std::free
// them); load_file_text's blocks come from local_alloc (local_free them).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

bool file_readable(const char* path);
bool file_writable(const char* path);
bool file_exists_writable(const char* path);
bool file_access_wx(const char* path);
bool is_regular_file(const char* path);
bool is_directory(const char* path);
bool erase_file(const char* path);
// Removes the file; false when it could not (also when it is missing).
bool delete_file(const char* path);
// Copies a regular file over `to`; false on failure (errno tells why).
bool duplicate_regular_file(const char* from, const char* to);
bool copy_file(const char* from, const char* to);

// The free bytes that would remain on the path's file system after saving
// `byte_count` bytes over it (keeping the old file as `backup_path` when
// given); -1 when the free space is not known.
long long disk_space_after_save(long long byte_count, const char* path, const char* backup_path);

// The whole text file, line ends (LF, CR LF, CR) turned into CR, as a new
// NUL-terminated text.  A failure to open or read raises a FileError
// (with no catch frame armed it stays pending and the answer is null).
char* read_whole_file(const char* path);

// A text that exists and is not empty.
bool non_empty_string(const char* text);
// The file opened with fopen when both the name and the mode are non-empty
// texts; null otherwise or when it cannot be opened.
std::FILE* open_file_if_named(const char* name, const char* mode);
// The whole file, read as bytes with nothing translated, in a new block one
// byte longer than the file whose last byte is NUL.  Null, with the file
// closed again, when it cannot be opened or read or memory is short; no
// failure is raised.
char* load_file_text(const char* path);

// 2 markup, 1 plain text, 0 binary.
int classify_text(const unsigned char* bytes, size_t count);
// classify_text of the first 1024 bytes; -1 when the file cannot be opened
// or is empty.
int sniff_markup_file(const char* path);

// The desktop version tests of the original platform: this system always
// offers the newer desktop.
bool is_windows4_or_later();
bool is_win32s();
