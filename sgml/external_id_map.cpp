/*
 * Parses a map of pattern triples and uses it to turn public and system identifiers into file
 * names; separately, it finds files on search paths and reads them whole. Map text goes through a
 * cursor that cuts it into columns, and each complete line becomes one entry, kept in file order
 * because the first match wins. The map is loaded on first use, after the configured paths have
 * been read. Problems with it are reported through the parser, and entries parsed before an error
 * stay in use.
 */
#include "sgml/external_id_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "libnvlocal/format_message.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/regexp.h"
#include "sgml/parser_config.h"
#include "sgml/parser_declarations.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr int kWarnCannotOpenMap = 6;
// This is only room reserved in advance, and the vector grows past it.
constexpr std::size_t kInitialEntries = 5;

// A cursor over the map text; the line count is kept by the map.
struct MapCursor {
  const std::string& text;
  std::size_t pos = 0;
  bool atEnd() const { return pos >= text.size(); }
  // Going through unsigned char keeps a byte of 0xFF at 255, apart from the -1 that marks the end.
  int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(text[pos]); }
  bool atLineEnd() const { return peek() == '\n' || peek() == '\r'; }
  void skipBlanks() {
    while (peek() == ' ' || peek() == '\t') ++pos;
  }
  // Consumes one line end (LF, CR LF or CR).
  void skipLineEnd() {
    // CR is tested before LF so that a CR LF pair is consumed as one line end and counted once.
    if (peek() == '\r') ++pos;
    if (peek() == '\n') ++pos;
  }
};

// LineEnd and EndOfFile mean that no column began. Absent is the bare "~", and BadQuote comes with
// a message in quoteError.
enum class ColumnResult { Value, Absent, LineEnd, EndOfFile, BadQuote };

struct Column {
  ColumnResult result = ColumnResult::Value;
  std::string value;
  const char* quoteError = nullptr;
};

bool isColumnEnd(int c) { return c == -1 || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

Column readColumn(MapCursor& in) {
  Column column;
  in.skipBlanks();
  if (in.atEnd()) return {ColumnResult::EndOfFile, {}, nullptr};
  if (in.atLineEnd()) return {ColumnResult::LineEnd, {}, nullptr};
  int c = in.peek();
  if (c == '"' || c == '\'') {
    ++in.pos;
    // There is no escape character: a quoted column ends at the next quote of the same sort, and
    // the other sort may appear inside it.
    while (!in.atEnd() && in.peek() != c) {
      if (in.atLineEnd()) return {ColumnResult::BadQuote, {}, "unexpected newline in quoted string"};
      column.value.push_back(static_cast<char>(in.peek()));
      ++in.pos;
    }
    if (in.atEnd()) return {ColumnResult::BadQuote, {}, "unexpected end of file in quoted string"};
    ++in.pos;
    return column;
  }
  // The next character is checked so that only a lone "~" means absent. A word such as "~/x" is
  // read as an ordinary value.
  if (c == '~' && isColumnEnd(in.text.size() > in.pos + 1 ? static_cast<unsigned char>(in.text[in.pos + 1]) : -1)) {
    ++in.pos;
    column.result = ColumnResult::Absent;
    return column;
  }
  while (!isColumnEnd(in.peek())) {
    column.value.push_back(static_cast<char>(in.peek()));
    ++in.pos;
  }
  return column;
}

// Skips blank and "#" lines; false at the end of the text.
bool skipBlankLines(MapCursor& in, int& line) {
  for (;;) {
    std::size_t start = in.pos;
    in.skipBlanks();
    if (in.atEnd()) return false;
    if (in.peek() == '#') {
      while (!in.atEnd() && !in.atLineEnd()) ++in.pos;
    }
    if (!in.atLineEnd()) {
      in.pos = start;
      return true;
    }
    in.skipLineEnd();
    ++line;
  }
}

// A null or empty identifier matches only an absent pattern, and an absent pattern matches nothing
// else. Even a pattern that accepts empty text fails on a missing identifier.
bool matches(RegexpProgram* pattern, const char* id) {
  bool given = id && *id;
  if (!given) return pattern == nullptr;
  return pattern && regexp_execute(pattern, id) == 1;
}

}  // namespace

ExternalIdMap& external_id_map() {
  static ExternalIdMap map;
  return map;
}

bool readWholeFile(const char* path, std::string& out) {
  out.clear();
  return appendWholeFile(path, out);
}

bool appendWholeFile(const char* path, std::string& out) {
  if (!path || !*path) return false;
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, so the type check below
  // gets its turn.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // The check uses the open descriptor, so it applies to the very file that is then read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // Read straight into room for the whole file and one byte more, so that
  // the read that meets the end finds room without copying the text; a
  // file that grows meanwhile is read on.
  constexpr std::size_t kMore = 65536;
  std::size_t start = out.size();
  // For a file of 100 bytes and an empty `out` this makes 101 bytes: the first read can take 100,
  // and the next has one byte of room in which to report the end. A reported size of 0 gets a full
  // block instead.
  out.resize(start + (info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : kMore));
  std::size_t have = start;
  bool ok = true;
  for (;;) {
    // A read into zero bytes of room would return 0 and be taken for the end of the file.
    if (have == out.size()) out.resize(out.size() + kMore);
    ssize_t got = ::read(fd, out.data() + have, out.size() - have);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Drops the unused room, or on failure everything appended, so that the caller's earlier text
  // remains.
  out.resize(ok ? have : start);
  return ok;
}

void ExternalIdMap::readSettings() {
  if (pathsRead_) return;
  entityPath_ = parserConfigValue("entity_path", ".");
  rulesPath_ = parserConfigValue("rules_path", ".");
  notationPath_ = parserConfigValue("notation_path", ".");
  path_ = parserConfigPath("extid_map", "extid.map");
  pathsRead_ = true;
}

void ExternalIdMap::free() {
  entries_.clear();
  loaded_ = false;
  enabled_ = false;
}

void ExternalIdMap::load() {
  readSettings();
  free();
  // Set before the file is opened, so that a map that cannot be opened is warned about once and
  // not again at each lookup.
  loaded_ = true;
  line_ = 0;
  std::string text;
  if (!readWholeFile(path_.c_str(), text)) {
    sgml_parser().sgmlWarning(kWarnCannotOpenMap,
                              format_message_string("Can't open \"%1$s\".\nNo mapping will be done.\n", {path_}));
    return;
  }
  loadText(text, path_);
}

bool ExternalIdMap::loadText(const std::string& text, const std::string& path) {
  entries_.clear();
  entries_.reserve(kInitialEntries);
  path_ = path;
  loaded_ = true;
  enabled_ = true;
  line_ = 1;
  return parseEntries(text);
}

// Always returns false so that the parser can report and stop in one return statement.
bool ExternalIdMap::mapError(const std::string& message) {
  sgml_parser().sgmlError(decl_err::kMapFile, format_message_string("Error on line %1$d of \"%2$s\".\n%3$s\n",
                                                                    {line_, path_, message}));
  return false;
}

bool ExternalIdMap::parseEntries(const std::string& text) {
  MapCursor in{text};
  struct ColumnErrors {
    const char* lineEnd;
    const char* endOfFile;
  };
  // Indexed by column. The first column has no end-of-file message because the text may properly
  // end there.
  const ColumnErrors errors[3] = {
      {"Internal error reading PUBLIC ID (first column)", nullptr},
      {"Unexpected newline reading SYSTEM ID (second column)", "Unexpected end of file reading SYSTEM ID (second column)"},
      {"Unexpected newline reading file pattern (third column)",
       "Unexpected end of file reading file pattern (third column)"},
  };
  while (skipBlankLines(in, line_)) {
    Entry entry;
    for (int i = 0; i < 3; ++i) {
      Column column = readColumn(in);
      switch (column.result) {
        case ColumnResult::EndOfFile:
          if (i == 0) return true;
          return mapError(errors[i].endOfFile);
        case ColumnResult::LineEnd:
          return mapError(errors[i].lineEnd);
        case ColumnResult::BadQuote:
          return mapError(column.quoteError);
        case ColumnResult::Absent:
          // In the first two columns the pattern pointer simply stays null, which `matches` reads
          // as "identifier must be missing".
          if (i == 2) entry.filePattern.assign(1, '~');  // not = "~": GCC 12 -O3 false -Wrestrict
          continue;
        case ColumnResult::Value:
          break;
      }
      if (i == 2) {
        entry.filePattern = column.value;
        continue;
      }
      // Done before each compile so that the message fetched on failure does not come from an
      // earlier pattern.
      regexp_error(nullptr);
      std::unique_ptr<RegexpProgram> program = regexp_compile(column.value.c_str());
      if (!program) {
        const char* message = regexp_error_message();
        return mapError(message ? message : "Bad regular expression");
      }
      (i == 0 ? entry.publicPattern : entry.systemPattern) = std::move(program);
    }
    in.skipBlanks();
    if (!in.atEnd() && !in.atLineEnd()) return mapError("Extra text at end of line");
    // The entry is stored only after all three columns and the rest of the line proved good, so a
    // faulty line leaves no partial entry.
    entries_.push_back(std::move(entry));
    in.skipLineEnd();
    ++line_;
  }
  return true;
}

// The result points into an entry, into answer_ or at the caller's own systemId, and must not be
// freed. It is null after a bad replacement pattern, and also when nothing matched and systemId
// was null.
const char* ExternalIdMap::map(const char* publicId, const char* systemId) {
  if (!loaded_) load();
  if (!enabled_) return systemId;
  for (Entry& entry : entries_) {
    if (!matches(entry.publicPattern.get(), publicId) || !matches(entry.systemPattern.get(), systemId)) continue;
    // Without a system pattern there is no match to substitute from, so the file pattern is
    // returned as written, with any "&" left in it.
    if (!entry.systemPattern) return entry.filePattern.c_str();
    regexp_error(nullptr);
    // If the pattern matches all of "a.ent" and the file pattern is "ents/&", the answer becomes
    // "ents/a.ent".
    if (!regsub(entry.systemPattern.get(), entry.filePattern.c_str(), answer_)) {
      const char* message = regexp_error_message();
      sgml_parser().sgmlError(decl_err::kMapFile, format_message_string("Bad replacement pattern \"%1$s\": %2$s\n",
                                                                        {entry.filePattern, message ? message : ""}));
      return nullptr;
    }
    return answer_.c_str();
  }
  return systemId;
}

std::string ExternalIdMap::searchPath(int kind) {
  readSettings();
  switch (kind) {
    case external_file::kEntity: return entityPath_;
    case external_file::kRules: return program_files_list(rulesPath_.c_str());
    case external_file::kNotation: return notationPath_;
    default: return "";
  }
}

// An empty file also returns 0, but with a non-null text. The caller must look at the text pointer
// to tell it from a failure.
long ExternalIdMap::readFile(int kind, char** text, const char* fileName) {
  *text = nullptr;
  if (!fileName || !*fileName) return 0;
  if (!loaded_) load();
  std::string list = searchPath(kind);
  // The test lets the search pass over directories and other non-regular files of the same name
  // and go on to later path entries.
  const char* found = find_file_on_path(fileName, list.c_str(), [](const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
  });
  if (!found) return 0;
  std::string content;
  if (!readWholeFile(found, content)) return 0;
  // The extra byte holds the terminating NUL, which the returned length does not count.
  char* copy = static_cast<char*>(std::malloc(content.size() + 1));
  if (!copy) return 0;
  std::memcpy(copy, content.data(), content.size());
  copy[content.size()] = '\0';
  *text = copy;
  return static_cast<long>(content.size());
}
