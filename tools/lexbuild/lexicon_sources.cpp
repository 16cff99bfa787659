/*
 * Parses the two kinds of hand-written text source into LanguageRow and EnvRecipe values. The
 * table reader splits each line at tabs and checks the row's stem and labels before storing it.
 * The environment reader goes through a file statement by statement, follows includes by calling
 * itself, and collects everything in one shared recipe, which is tested for completeness at the
 * very end. Either reader stops at the first error and leaves its text in the caller's string.
 */
#include "tools/lexbuild/lexicon_sources.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "libnvlocal/cp1252.h"
#include "libnvlocal/path_utils.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/languages.h"

namespace {

// Empty fields in the middle are kept, but a separator at the very end adds none: a row that ends
// in a tab after its fifth field yields 5 fields, not 6, and is refused. An empty last column
// therefore has to be written as "-".
std::vector<std::string> fields_of(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

std::string none_as_empty(const std::string& field) { return field == "-" ? std::string() : field; }

// "(adj)=1,(noun)=6" into labels.
bool parse_labels(const std::string& text, std::vector<LinkLabel>* labels) {
  if (text == "-") return true;
  for (const std::string& pair : fields_of(text, ',')) {
    // The last equals sign splits the pair, so a label may hold one itself. For "(adj)=1" it is at
    // index 5, which gives the label "(adj)" and the code 1. A code that is no number comes out of
    // atoi as 0 and fails the range test.
    std::size_t equals = pair.rfind('=');
    if (equals == std::string::npos || equals == 0) return false;
    int code = std::atoi(pair.c_str() + equals + 1);
    if (code < 1 || code > 255) return false;
    labels->push_back({pair.substr(0, equals), code});
  }
  return true;
}

// The text in the engine's code page, or false.
bool engine_text(const std::string& utf8, std::string* out) {
  size_t bad = 0;
  std::optional<std::string> windows = utf8_to_cp1252_strict(utf8, &bad);
  if (!windows) return false;
  // The extra element is zero from the start, so the buffer ends in a terminator for the
  // assignment below.
  std::vector<char> buffer(windows->size() + 1);
  to_engine_charset(buffer.data(), windows->c_str(), windows->size());
  *out = buffer.data();
  // The assignment stops at the first zero byte, so a shorter result shows that some character
  // became zero in the engine's set.
  return out->size() == windows->size();
}

// Reads one source with its includes. All levels share the recipe and the error text, so entries
// are added in the order in which the statements are met, with an included file's entries at the
// place of its include.
class EnvSourceReader {
 public:
  EnvSourceReader(EnvRecipe* recipe, std::string* error) : recipe_(*recipe), error_(*error) {}

  bool read(const std::string& path, int depth) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "cannot be read");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> words = words_of(line);
      // "#" opens a comment only as the first character of the first word; later in a line it is
      // ordinary text.
      if (words.empty() || words[0][0] == '#') continue;
      if (!statement(path, number, words, depth)) return false;
    }
    return true;
  }

  // Runs after the whole tree of files is read, since an include at any level may supply a
  // separator. Zero means not given yet.
  bool finish(const std::string& path) {
    if (!recipe_.decimal_separator || !recipe_.group_separator) return fail(path, 0, "a separator is missing");
    return true;
  }

 private:
  bool statement(const std::string& path, int number, const std::vector<std::string>& words, int depth) {
    const std::string& key = words[0];
    if (key == "include") {
      if (words.size() != 2) return fail(path, number, "include takes one file");
      // The outermost file has depth 0, so files down to depth 4 are read and those may include no
      // more. This also ends a file that includes itself.
      if (depth >= 4) return fail(path, number, "includes nest too deeply");
      return read(join_path_string(directory_part(path), words[1]), depth + 1);
    }
    if (words.size() < 2) return fail(path, number, "\"" + key + "\" without its text");
    std::string text;
    if (!engine_text(words[1], &text)) return fail(path, number, "\"" + words[1] + "\" is not in code page 1252");
    if (key == "decimal-separator" || key == "group-separator") {
      unsigned char& separator = key[0] == 'd' ? recipe_.decimal_separator : recipe_.group_separator;
      // The size is counted after the conversion, so a character such as £, two bytes in UTF-8,
      // counts as one.
      if (words.size() != 2 || text.size() != 1) return fail(path, number, "a separator is one character");
      // The recipe is shared, so a separator set in an included file cannot be set again by the
      // file that includes it.
      if (separator) return fail(path, number, "the " + key + " is given twice");
      separator = static_cast<unsigned char>(text[0]);
      return true;
    }
    int list = list_of(key);
    if (list < 0) return fail(path, number, "unknown statement \"" + key + "\"");
    unsigned flags = 0;
    for (std::size_t i = 2; i < words.size(); ++i) {
      unsigned flag = flag_of(list, words[i]);
      if (!flag) return fail(path, number, "\"" + words[i] + "\" is no flag of " + key);
      flags |= flag;
    }
    recipe_.lists[list].push_back({text, flags});
    return true;
  }

  static int list_of(const std::string& key) {
    // The position in this table indexes recipe_.lists and is compared with the kEnv constants in
    // flag_of, so the order must match theirs.
    static const char* const kKeys[kEnvListCount] = {"word-prefix",  "word-suffix",   "token-prefix",
                                                     "token-ending", "number-prefix", "number-suffix"};
    for (int list = 0; list < kEnvListCount; ++list)
      if (key == kKeys[list]) return list;
    return -1;
  }

  static unsigned flag_of(int list, const std::string& word) {
    if (list == kEnvTokenEndings && word == "sentence-end") return kEnvEndsSentence;
    if (list == kEnvNumberSuffixes && word == "apart") return kEnvApart;
    if (list == kEnvNumberSuffixes && word == "apart-if-plain") return kEnvApartWithoutSeparators;
    return 0;
  }

  // Returns false so that callers can fail in one statement. Number 0 stands for the file as a
  // whole and is left out of the text.
  bool fail(const std::string& path, int number, const std::string& reason) {
    error_ = path;
    if (number) {
      error_ += ':';
      error_ += std::to_string(number);
    }
    error_ += ": ";
    error_ += reason;
    return false;
  }

  EnvRecipe& recipe_;
  std::string& error_;
};

}  // namespace

bool read_language_table(const std::string& path, std::vector<LanguageRow>* rows, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields = fields_of(line, '\t');
    LanguageRow row;
    bool good = fields.size() == 6;
    if (good) {
      row.value = fields[0];
      row.stem = fields[1];
      row.language = prox_language_from_name(row.stem.c_str());
      row.hunspell = none_as_empty(fields[2]);
      row.hyphen = none_as_empty(fields[3]);
      row.thesaurus = none_as_empty(fields[4]);
      // The zero test comes first, so language_stem is asked only about a found language. Its
      // answer must equal the stem as written, because the stem also forms the output file names.
      good = row.language != 0 && std::string(language_stem(row.language)) == row.stem &&
             parse_labels(fields[5], &row.labels);
    }
    if (!good) {
      *error = path + ":" + std::to_string(number) + ": a row is a value, a stem and four file columns";
      return false;
    }
    // Rows stored before a bad one stay in the caller's vector when the function returns false.
    rows->push_back(std::move(row));
  }
  return true;
}

bool read_env_source(const std::string& path, int language, EnvRecipe* recipe, std::string* error) {
  *recipe = EnvRecipe{};
  recipe->language = language;
  // Zero is the mark by which statement and finish tell that a separator is still missing, so both
  // are cleared whatever EnvRecipe starts with.
  recipe->decimal_separator = 0;
  recipe->group_separator = 0;
  EnvSourceReader reader(recipe, error);
  return reader.read(path, 0) && reader.finish(path);
}
