/*
 * Parses REGEDIT4 text into three trees of keys and looks keys up in them. A read splits the text
 * into lines, checks the header, then walks on with one current key: a bracket line sets or clears
 * it, an entry line stores a value in it. Reads may follow one another, since nothing held is
 * cleared first. The lines and path names are views into the caller's text, which must last
 * through the read; names and data are copied when stored.
 */
#include "platform/registry_file.h"

#include <optional>
#include <vector>

#include "platform/name_compare.h"

namespace win {

namespace {

constexpr size_t npos = std::string_view::npos;

struct RootName {
  const char* name;
  RegistryRoot root;
};

constexpr RootName kRootNames[] = {
    {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
    {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
    {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
};

// The lines of a text split at LF, CR LF and CR.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find_first_of("\r\n", start);
    if (stop == npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
    // CR LF counts as one end: "a\r\n\nb" gives "a", "" and "b", with no second empty line.
    if (stop + 1 < text.size() && text[stop] == '\r' && text[stop + 1] == '\n') ++start;
  }
  return lines;
}

// The quoted string at the start of `text` ("\\" and "\"" unescaped), the
// text after it left in `text`; nothing when the closing quote is missing.
std::optional<std::string> quoted_string(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string out;
  for (size_t at = 1; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      text.remove_prefix(at + 1);
      return out;
    }
    // A backslash before any other character stays as it is, so "c:\temp" keeps its one backslash.
    if (c == '\\' && at + 1 < text.size() && (text[at + 1] == '\\' || text[at + 1] == '"'))
      c = text[++at];
    out += c;
  }
  return std::nullopt;
}

// The backslash-separated names of a path; nothing when one is empty or
// longer than a key name may be, or when there are too many.
std::optional<std::vector<std::string_view>> path_names(std::string_view path) {
  std::vector<std::string_view> names;
  while (true) {
    size_t stop = path.find('\\');
    std::string_view name = path.substr(0, stop);
    if (name.empty() || name.size() > RegistryFile::kMaxKeyName) return std::nullopt;
    names.push_back(name);
    // The root's name is counted too, hence one more than kMaxDepth.
    if (names.size() > RegistryFile::kMaxDepth + 1) return std::nullopt;
    if (stop == npos) return names;
    path.remove_prefix(stop + 1);
  }
}

}  // namespace

size_t RegistryFile::index(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return 0;
    case RegistryRoot::LocalMachine:
      return 1;
    case RegistryRoot::CurrentUser:
      return 2;
  }
  return 0;
}

// Walks down one name at a time. A trailing backslash leaves an empty last name and so answers
// null, as does the first missing subkey.
const RegistryKey* RegistryFile::find(const RegistryKey& from, std::string_view path) {
  const RegistryKey* key = &from;
  if (path.empty()) return key;
  while (key) {
    size_t stop = path.find('\\');
    std::string_view name = path.substr(0, stop);
    if (name.empty()) return nullptr;
    key = key->subkey(name);
    if (stop == npos) return key;
    path.remove_prefix(stop + 1);
  }
  return nullptr;
}

RegistryKey* RegistryFile::keyOfLine(std::string_view path) {
  // The whole path is checked before a key is made, so a line passed over leaves no half-made
  // path.
  std::optional<std::vector<std::string_view>> names = path_names(path);
  if (!names) return nullptr;  // also the deletion form, whose "-" names no root
  RegistryKey* key = nullptr;
  for (const RootName& root : kRootNames)
    if (same_name(root.name, names->front())) key = &roots_[index(root.root)];
  if (!key) return nullptr;
  for (size_t i = 1; i < names->size(); ++i) key = &key->makeSubkey((*names)[i]);
  return key;
}

// The line must not be empty and starts with "@" or a quote; read() checks this, and front()
// relies on it.
void RegistryFile::readEntry(RegistryKey& key, std::string_view line) {
  std::string name;
  if (line.front() == '@') {
    line.remove_prefix(1);
  } else {
    std::optional<std::string> quoted = quoted_string(line);
    if (!quoted || quoted->size() > kMaxValueName) return;
    name = std::move(*quoted);
  }
  line = trim_blanks(line);
  if (line.empty() || line.front() != '=') return;
  line = trim_blanks(line.substr(1));
  std::optional<std::string> data = quoted_string(line);
  // Text left after the closing quote drops the whole entry, as in "a"="b" c.
  if (!data || !trim_blanks(line).empty()) return;  // another type, or a damaged string
  key.setValue(name, std::move(*data));
}

bool RegistryFile::read(std::string_view text) {
  std::vector<std::string_view> lines = lines_of(text);
  size_t at = 0;
  while (at < lines.size() && trim_blanks(lines[at]).empty()) ++at;
  // Decided before a key is touched, so false leaves the earlier contents as they were.
  if (at == lines.size() || trim_blanks(lines[at]) != "REGEDIT4") return false;
  RegistryKey* key = nullptr;
  for (++at; at < lines.size(); ++at) {
    std::string_view line = trim_blanks(lines[at]);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A lone "[" does not end in "]", so size() - 2 is only taken from two characters up.
      key = line.back() == ']' ? keyOfLine(line.substr(1, line.size() - 2)) : nullptr;
      continue;
    }
    if (key && (line.front() == '@' || line.front() == '"')) readEntry(*key, line);
  }
  return true;
}

}  // namespace win
