/*
 * Reads, checks and writes link files. read_link_file loads the bytes, parse_link_file sends them
 * line by line through a LinkParser, and link_targets then lists the files to try opening. The
 * parser only returns codes; the two outer functions push them, in the module of the kind. Both
 * fill a local LinkFile and move it out at the end, so a failure leaves the caller's object as it
 * was.
 */
#include "proofing/engine/link_files.h"

#include <string_view>

#include "libnvlocal/path_utils.h"
#include "proofing/engine/engine_files.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"

namespace {

// A line's key and the value after its first blank (empty without one).
struct Line {
  // Both views point into the text being parsed, so whatever outlives the parse must be copied
  // into a string.
  std::string_view key;
  std::string_view value;
};

// Cuts at the first blank only: "mythes a b" gives the value "a b", which is split again later.
// With two blanks in a row the value begins with a blank, and is_word refuses it.
Line split(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

// A decimal number of 1 to 255 written plainly, or 0.
int small_number(std::string_view text) {
  // At most three digits keep the value below 1000, so it cannot overflow. As 0 stands for a bad
  // number, "0", "256" and "12a" all end alike, while "007" is 7.
  if (text.empty() || text.size() > 3) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= 255 ? value : 0;
}

// Printable, without blanks: a path or a label as a link file holds it.
bool is_word(std::string_view text) {
  if (text.empty()) return false;
  // The cast matters: where char is signed, bytes above 127 would be negative and count as blanks,
  // refusing paths with accented letters.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 127) return false;
  return true;
}

// The state of one parse. Lines must come in order, numbered from 0, with finish after the last;
// the LinkFile is held by reference and must outlive the parser.
class LinkParser {
 public:
  LinkParser(const char* folder, LinkKind kind, int language, LinkFile* out)
      : folder_(folder ? folder : ""), kind_(kind), language_(language), link_(*out) {
    // Needed for more than tidiness: a data field that is not empty is taken as a repeated key.
    link_ = LinkFile{};
    link_.kind = kind;
  }

  // 0, or the code to push.
  int line(std::size_t number, std::string_view text) {
    if (text.size() > kLinkMaxLine) return kProxWrongType;
    Line line = split(text);
    if (number == 0) return magic(line);
    if (number == 1) return language(line);
    return data(line);
  }

  // Without the language line or a data line the file is damaged.
  int finish(std::size_t lines) const { return lines < 2 || link_.data.empty() ? kProxWrongType : 0; }

 private:
  int magic(const Line& line) {
    // The kind is settled before the version: for a lexicon "QVHYP 1" is a wrong type, "QVLEX 2" a
    // bad version.
    if (line.key != link_magic(kind_)) return kProxWrongType;
    return line.value == "1" ? 0 : kProxBadVersion;
  }

  int language(const Line& line) {
    if (line.key != "language") return kProxWrongType;
    int value = small_number(line.value);
    if (!value) return kProxWrongType;
    // A file's language is at least 1 here, so asking for 0 matches no file; only a negative
    // number means any.
    if (language_ >= 0 && value != language_) return kProxWrongLanguage;
    link_.language = value;
    return 0;
  }

  int data(const Line& line) {
    switch (kind_) {
      case LinkKind::lexicon:
        if (line.key == "hunspell") return path(line.value, &link_.data);
        break;
      case LinkKind::hyphenation:
        if (line.key == "hyphen") return path(line.value, &link_.data);
        break;
      case LinkKind::thesaurus:
        if (line.key == "mythes") return thesaurus(line.value);
        if (line.key == "pos") return label(line.value);
        break;
    }
    // Reached by a key that belongs to another kind too, such as "pos" in a lexicon link.
    return kProxBadVersion;
  }

  int path(std::string_view value, std::string* into) {
    // A filled target means the key came before. The word test also refuses an empty value, which
    // makes looking at its first character below valid.
    if (!into->empty() || !is_word(value)) return kProxWrongType;
    *into = value.front() == '/' ? std::string(value) : join_path_string(folder_, value);
    return 0;
  }

  int thesaurus(std::string_view value) {
    Line paths = split(value);
    if (!link_.data.empty()) return kProxWrongType;
    // A missing second path arrives empty and a third stays attached to the second behind a blank;
    // is_word refuses both.
    if (int code = path(paths.key, &link_.data)) return code;
    return path(paths.value, &link_.data2);
  }

  // A label may appear once, but several labels may share a code. These lines may also stand
  // before the "mythes" line.
  int label(std::string_view value) {
    Line pair = split(value);
    int code = small_number(pair.value);
    if (!is_word(pair.key) || !code) return kProxWrongType;
    for (const LinkLabel& known : link_.labels)
      if (known.label == pair.key) return kProxWrongType;
    link_.labels.push_back({std::string(pair.key), code});
    return 0;
  }

  std::string folder_;
  LinkKind kind_;
  int language_;
  LinkFile& link_;
};

int parse_lines(std::string_view text, LinkParser& parser) {
  std::size_t lines = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are skipped without being counted, so the magic word is the first line that
    // holds something. A last line without a line end is still read.
    if (line.empty()) continue;
    if (int code = parser.line(lines++, line)) return code;
  }
  return parser.finish(lines);
}

// The whole file, bounded; null with the code to push.
unsigned char* read_whole(const char* path, std::size_t* size, int* code) {
  *code = kProxSystemFailure;
  std::FILE* file = prox_open_file(path, kProxOpenRead);
  if (!file) return nullptr;
  long length = prox_file_size(file);
  unsigned char* bytes = nullptr;
  // The size is tested before anything is read, so an oversized file costs no memory. A negative
  // length keeps the system failure set at the start.
  if (length >= 0 && static_cast<std::size_t>(length) > kLinkMaxFile)
    *code = kProxWrongType;
  else if (length >= 0)
    bytes = prox_read_block(static_cast<std::size_t>(length), file);
  prox_close_file(file);
  *size = bytes ? static_cast<std::size_t>(length) : 0;
  return bytes;
}

}  // namespace

const char* link_magic(LinkKind kind) {
  switch (kind) {
    case LinkKind::lexicon: return "QVLEX";
    case LinkKind::hyphenation: return "QVHYP";
    case LinkKind::thesaurus: return "QVTHS";
  }
  return "";
}

int link_module(LinkKind kind) {
  switch (kind) {
    case LinkKind::lexicon: return kModLexicon;
    case LinkKind::hyphenation: return kModStandaloneHyphenation;
    case LinkKind::thesaurus: return kModThesaurus;
  }
  return kModUnknown;
}

// Writes the lines in the order the parser demands. Nothing is checked here: a path holding a
// blank or a language of 0 gives a text that parse_link_file refuses.
std::string format_link_file(const LinkFile& link) {
  std::string text = std::string(link_magic(link.kind)) + " 1\n";
  text += "language " + std::to_string(link.language) + "\n";
  switch (link.kind) {
    case LinkKind::lexicon:
      text += "hunspell " + link.data + "\n";
      break;
    case LinkKind::hyphenation:
      text += "hyphen " + link.data + "\n";
      break;
    case LinkKind::thesaurus:
      text += "mythes " + link.data + " " + link.data2 + "\n";
      for (const LinkLabel& label : link.labels) text += "pos " + label.label + " " + std::to_string(label.code) + "\n";
      break;
  }
  return text;
}

// Takes the size from the caller, so the text needs no terminator.
int parse_link_file(const char* text, std::size_t size, const char* folder, LinkKind kind, int language,
                    LinkFile* out) {
  LinkFile link;
  LinkParser parser(folder, kind, language, &link);
  if (int code = parse_lines(std::string_view(text, size), parser)) return prox_set_error(code, link_module(kind));
  *out = std::move(link);
  return 0;
}

std::vector<std::string> link_targets(const LinkFile& link) {
  switch (link.kind) {
    case LinkKind::lexicon: return {link.data + ".dic", link.data + ".aff"};
    case LinkKind::hyphenation: return {link.data};
    case LinkKind::thesaurus: return {link.data, link.data2};
  }
  return {};
}

int read_link_file(const char* path, LinkKind kind, int language, LinkFile* out) {
  std::size_t size = 0;
  int code = 0;
  unsigned char* bytes = read_whole(path, &size, &code);
  if (!bytes) return prox_set_error(code, link_module(kind));
  LinkFile link;
  int status = parse_link_file(reinterpret_cast<const char*>(bytes), size, directory_part(path).c_str(), kind,
                               language, &link);
  // Can go before the status is tested, because the parsed link holds copies and no views into the
  // bytes.
  prox_free(bytes);
  if (status != 0) return status;
  for (const std::string& target : link_targets(link)) {
    std::FILE* file = prox_open_file(target.c_str(), kProxOpenRead);
    // The first file that cannot be opened ends the call, before the result is moved out.
    if (!file) return prox_set_error(kProxSystemFailure, link_module(kind));
    prox_close_file(file);
  }
  *out = std::move(link);
  return 0;
}
