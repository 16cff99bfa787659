// The text of an accessibility description file, and where one object's
// entry sits in it.  No windows and no files: the dialog, the tests and
// the fuzz target hand it bytes and take bytes back.
//
// A description file is HTML holding many entries, one per described
// object, each
//   <P><A NAME="anchor"></A></P><H3>heading</H3><P>description</P>
// with new entries just before "</BODY>".  A file is one of ours when it
// holds the validity text.  Locating an entry answers the whole file (NUL
// bytes turned into blanks), the head end (just after the entry's
// "</H3>", or the place of a new entry), the tail start (where the text
// after the entry begins) and, for a new entry, the header to write at the
// head end.  Invariant of a located entry: head end <= tail start <= size,
// so writing it back always takes the head and the tail whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace descriptions {

// What is described; any other kind gets the plain heading.
enum class ObjectKind { Other = 0, Image = 1, Applet = 2, Object = 3 };

// A new file, whole.
extern const char* const kNewFileText;
// What marks a file as a description file (exact case).
extern const char* const kValidityText;

// The object's file name: its path after the last "/" (the whole path
// without one).
std::string anchor_name(std::string_view path);
// "Image description for logo.gif" and the like.
std::string entry_heading(ObjectKind kind, std::string_view anchor);
// The start of a new entry: the anchor and the heading.
std::string entry_header(ObjectKind kind, std::string_view anchor);
// The object's path without its extension (from its last "." on, when the
// last "." is in the file name) and "-desc.htm".
std::string default_file_for(std::string_view objectPath);

struct LocatedEntry {
  std::string text;
  size_t headEnd = 0;
  size_t tailStart = 0;
  // Empty when the entry exists already.
  std::string header;
  // The entry's description as the file holds it (empty for a new one).
  std::string description;
};

// The entry of the anchor in the file's bytes (empty bytes: a new file);
// none when the bytes are not a description file.
std::optional<LocatedEntry> locate_entry(std::string bytes, ObjectKind kind, std::string_view anchor);

// The file with the entry holding the description, its carriage returns
// and line feeds removed.
std::string compose_file(const LocatedEntry& entry, std::string_view description);

}  // namespace descriptions
