/*
 * Finds and replaces one object's entry by exact text search, without parsing the HTML.
 * locate_entry reduces both cases, an existing entry and a new one, to two offsets and a header,
 * so compose_file can join head, header, new paragraph and tail without knowing which it has. The
 * search strings must therefore match the markup written here, letter for letter.
 */
#include "features/descriptions/description_buffer.h"

#include <algorithm>

namespace descriptions {

const char* const kNewFileText =
    "<HTML><HEAD><META CONTENT=\"ACCESSIBILITY DESCRIPTIONS\"><TITLE></TITLE></HEAD><BODY></BODY></HTML>";
// Must stay contained in kNewFileText, or files created from that text would be refused when read
// again.
const char* const kValidityText = "META CONTENT=\"ACCESSIBILITY DESCRIPTIONS";

namespace {

// entry_header spells this same text out itself; change both together, or entries already written
// are no longer found.
constexpr std::string_view kEntryStart = "<P><A NAME=\"";
constexpr std::string_view kHeadingEnd = "</H3>";
constexpr std::string_view kBodyEnd = "</BODY>";
constexpr std::string_view kParagraphStart = "<P>";
constexpr std::string_view kParagraphEnd = "</P>";

const char* heading_prefix(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Image:
      return "Image description for ";
    case ObjectKind::Applet:
      return "Applet description for ";
    case ObjectKind::Object:
      return "Object description for ";
    case ObjectKind::Other:
      break;
  }
  return "Description for ";
}

// A new entry just before "</BODY>" (searched from `from`); none without
// one.
std::optional<LocatedEntry> new_entry(std::string text, size_t from, ObjectKind kind, std::string_view anchor) {
  size_t body = text.find(kBodyEnd, from);
  if (body == std::string::npos) return std::nullopt;
  LocatedEntry entry;
  entry.text = std::move(text);
  // Equal offsets leave nothing to replace, so the entry is purely inserted.
  entry.headEnd = entry.tailStart = body;
  entry.header = entry_header(kind, anchor);
  return entry;
}

}  // namespace

std::string anchor_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string entry_heading(ObjectKind kind, std::string_view anchor) {
  return heading_prefix(kind) + std::string(anchor);
}

std::string entry_header(ObjectKind kind, std::string_view anchor) {
  std::string name(anchor);
  return "<P><A NAME=\"" + name + "\"></A></P><H3>" + entry_heading(kind, anchor) + "</H3>";
}

// "img/logo.gif" gives "img/logo-desc.htm", and "v1.2/logo" gives "v1.2/logo-desc.htm". "logo.gif"
// and "logo.png" share a file, where their anchors, which keep the extension, tell them apart.
std::string default_file_for(std::string_view objectPath) {
  std::string path(objectPath);
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot in a folder's name is no extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + "-desc.htm";
}

std::optional<LocatedEntry> locate_entry(std::string bytes, ObjectKind kind, std::string_view anchor) {
  if (bytes.empty()) return new_entry(kNewFileText, 0, kind, anchor);
  std::replace(bytes.begin(), bytes.end(), '\0', ' ');
  size_t valid = bytes.find(kValidityText);
  if (valid == std::string::npos) return std::nullopt;
  // The closing quote belongs to the search: "logo.gif" is not the entry
  // of "logo.gif.bak".
  std::string start = std::string(kEntryStart) + std::string(anchor) + "\"";
  size_t found = bytes.find(start, valid);
  if (found == std::string::npos) return new_entry(std::move(bytes), valid, kind, anchor);
  size_t heading = bytes.find(kHeadingEnd, found);
  if (heading == std::string::npos) return std::nullopt;
  size_t headEnd = heading + kHeadingEnd.size();
  // The file may end right after the heading; the limit keeps the offset within the text.
  size_t textStart = std::min(headEnd + kParagraphStart.size(), bytes.size());
  size_t next = bytes.find(kEntryStart, textStart);
  if (next == std::string::npos) next = bytes.find(kBodyEnd, textStart);
  if (next == std::string::npos) return std::nullopt;
  LocatedEntry entry;
  // The entry ends with its last "</P>" before the next entry: what a
  // hand-edited file holds between the two (a line end) stays in the tail.
  size_t tail = next;
  // With the text starting at 100, "</P>" at 110 and the next entry at 115, the description is the
  // ten characters from 100 and the tail starts at 114, keeping the one character between. An end
  // before textStart would belong to earlier markup and is not taken.
  size_t end = next > textStart ? bytes.rfind(kParagraphEnd, next - 1) : std::string::npos;
  if (end != std::string::npos && end >= textStart && end + kParagraphEnd.size() <= next) {
    entry.description = bytes.substr(textStart, end - textStart);
    tail = end + kParagraphEnd.size();
  }
  // The description is copied out before this move; the offsets stay valid because they are
  // positions, not pointers.
  entry.text = std::move(bytes);
  entry.headEnd = headEnd;
  entry.tailStart = tail;
  return entry;
}

std::string compose_file(const LocatedEntry& entry, std::string_view description) {
  // An existing entry has its anchor and heading in this head, hence its empty header. The old
  // description lies between headEnd and tailStart and is dropped by copying neither.
  std::string out = entry.text.substr(0, entry.headEnd);
  out += entry.header;
  out += kParagraphStart;
  for (char c : description)
    if (c != '\r' && c != '\n') out += c;
  out += kParagraphEnd;
  out.append(entry.text, entry.tailStart, std::string::npos);
  return out;
}

}  // namespace descriptions
