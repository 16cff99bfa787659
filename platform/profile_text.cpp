/*
 * Parses ini text into a list of lines, each keeping its exact text and line end beside the parsed
 * name, so that joining the list gives the input back. Lookups and removals walk the list in order
 * and work out the current section from the headers they pass. Edits build a line as text and run
 * it through the same parser as the input, so the stored fields match the stored text.
 */
#include "platform/profile_text.h"

#include <set>

#include "platform/name_compare.h"

namespace win {

namespace {

constexpr size_t npos = std::string::npos;

// One pair of matching quotes around the whole value is not part of it.
std::string_view unquoted(std::string_view value) {
  // The size test keeps a lone quote from pairing with itself. Only the outer pair goes: "'a'"
  // gives 'a', still in its single quotes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool has_line_end(std::string_view text) { return text.find_first_of("\r\n") != npos; }

// Splits at LF, CR LF and CR; calls take(line, end) for each line.
template <class Take>
void split_lines(std::string_view text, Take take) {
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find_first_of("\r\n", start);
    if (stop == npos) {
      take(text.substr(start), std::string_view());
      return;
    }
    // CR LF counts as one end: a, CR LF, b gives a with a two-byte end, then b with an empty one.
    size_t end_size = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1;
    take(text.substr(start, stop - start), text.substr(stop, end_size));
    start = stop + end_size;
  }
}

}  // namespace

ProfileText::ProfileText(std::string_view text) {
  bool in_section = false;
  split_lines(text, [&](std::string_view line, std::string_view end) {
    if (lines_.empty() && !end.empty()) newline_ = end;
    lines_.push_back(parseLine(line, end, in_section));
    in_section = in_section || lines_.back().kind == LineKind::Header;
  });
}

ProfileText::Line ProfileText::parseLine(std::string_view text, std::string_view end,
                                         bool in_section) {
  Line line;
  line.text = text;
  line.end = end;
  std::string_view body = trim_blanks(text);
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    body.remove_prefix(1);
    line.kind = LineKind::Header;
    // Without a closing bracket find gives npos and the whole rest is the name: [abc reads as abc.
    line.name = trim_blanks(body.substr(0, body.find(']')));
    return line;
  }
  // The first = splits, so a=b=c has key a and value b=c. The position counts in the untrimmed
  // text, which value_at indexes.
  size_t equals = text.find('=');
  if (!in_section || equals == npos) return line;
  std::string_view key = trim_blanks(text.substr(0, equals));
  if (key.empty()) return line;
  line.kind = LineKind::Entry;
  line.name = key;
  line.value_at = equals + 1;
  return line;
}

size_t ProfileText::findEntry(std::string_view section, std::string_view key) const {
  bool in_section = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    switch (line.kind) {
      case LineKind::Header:
        // Decided anew at each header, so a later block of the same section is searched too.
        in_section = same_name(line.name, trim_blanks(section));
        break;
      case LineKind::Entry:
        if (in_section && same_name(line.name, trim_blanks(key))) return i;
        break;
      case LineKind::Other:
        break;
    }
  }
  return npos;
}

std::optional<std::string> ProfileText::value(std::string_view section,
                                              std::string_view key) const {
  size_t at = findEntry(section, key);
  if (at == npos) return std::nullopt;
  std::string_view text = lines_[at].text;
  return std::string(unquoted(trim_blanks(text.substr(lines_[at].value_at))));
}

std::vector<std::string> ProfileText::sectionNames() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Line& line : lines_)
    if (line.kind == LineKind::Header && seen.insert(folded_name(line.name)).second)
      names.push_back(line.name);
  return names;
}

std::vector<std::string> ProfileText::keyNames(std::string_view section) const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  bool in_section = false;
  for (const Line& line : lines_) {
    if (line.kind == LineKind::Header) in_section = same_name(line.name, trim_blanks(section));
    if (line.kind == LineKind::Entry && in_section && seen.insert(folded_name(line.name)).second)
      names.push_back(line.name);
  }
  return names;
}

bool ProfileText::writableSection(std::string_view section) {
  return !has_line_end(section) && section.find(']') == npos;
}

// setValue writes a new key trimmed, so the trimmed form is tested; a leading ; or [ would make
// parseLine read the line as a comment or a header.
bool ProfileText::writableKey(std::string_view key) {
  std::string_view name = trim_blanks(key);
  return !name.empty() && name.front() != ';' && name.front() != '[' && !has_line_end(name) &&
         name.find('=') == npos;
}

bool ProfileText::writableValue(std::string_view value) { return !has_line_end(value); }

void ProfileText::insertLine(size_t at, std::string text) {
  // A last line without an end needs one before more text follows: a=1 and b=2 would otherwise
  // join as a=1b=2.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                parseLine(text, newline_, true));
}

bool ProfileText::setValue(std::string_view section, std::string_view key,
                           std::string_view value) {
  if (size_t at = findEntry(section, key); at != npos) {
    Line& line = lines_[at];
    // Keeps the file's spelling of the key. Whole lines are compared, so "Key = 5" set to 5
    // becomes "Key=5" and counts as a change.
    std::string text = line.name + "=" + std::string(value);
    if (text == line.text) return false;
    line = parseLine(text, line.end, true);
    return true;
  }
  std::string entry = std::string(trim_blanks(key)) + "=" + std::string(value);
  // After the last entry of the section's first block, else its header.
  size_t after = npos;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == LineKind::Header) {
      // The next header, whatever its name, ends the first block. With [A], x=1, a blank line and
      // [B], a new key for A goes right after x=1, before the blank line.
      if (after != npos) break;
      if (same_name(line.name, trim_blanks(section))) after = i;
    } else if (line.kind == LineKind::Entry && after != npos) {
      after = i;
    }
  }
  if (after == npos) {
    std::string header(1, '[');
    header.append(trim_blanks(section)).push_back(']');
    insertLine(lines_.size(), header);
    after = lines_.size() - 1;
  }
  insertLine(after + 1, entry);
  return true;
}

// Calls doomed once for each line, in file order and before the line is moved; the callers'
// predicates carry the section state from line to line.
template <class Doomed>
bool ProfileText::removeLines(Doomed doomed) {
  std::vector<Line> kept;
  for (Line& line : lines_)
    if (!doomed(line)) kept.push_back(std::move(line));
  bool changed = kept.size() != lines_.size();
  lines_ = std::move(kept);
  return changed;
}

bool ProfileText::removeKey(std::string_view section, std::string_view key) {
  bool in_section = false;
  return removeLines([&](const Line& line) {
    if (line.kind == LineKind::Header) in_section = same_name(line.name, trim_blanks(section));
    return in_section && line.kind == LineKind::Entry && same_name(line.name, trim_blanks(key));
  });
}

// Takes the header and everything below it up to a header of another name, comments included;
// lines before the first header stay.
bool ProfileText::removeSection(std::string_view section) {
  bool removing = false;
  return removeLines([&](const Line& line) {
    if (line.kind == LineKind::Header) removing = same_name(line.name, trim_blanks(section));
    return removing;
  });
}

std::string ProfileText::text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.end;
  return text;
}

}  // namespace win
