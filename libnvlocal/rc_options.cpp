/*
 * Hands out single-letter options one per call, first from words kept in the configuration, then
 * from the argv the caller passes. The first getrcopt call splits the stored option line into
 * words and lays them out like an argv, so rc_getopt can parse both sources. Position, last
 * argument and word text live in one static OptionState, so two parses cannot be interleaved. The
 * configuration must be initialised first, or getrcopt reports an error and exits.
 */
#include "libnvlocal/rc_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_report.h"

namespace {

constexpr size_t kMaxOptionWords = 150;  // the base name included

struct OptionState {
  int index = 0;
  const char* argument = nullptr;
  bool words_read = false;
  bool words_pending = false;
  std::vector<std::string> words;
  // Points into the strings of words, so words must not grow or change once this is filled.
  std::vector<char*> word_pointers;
  std::string word_text;  // the text next_option_word goes on with
  size_t word_position = 0;
};

OptionState& options() {
  static OptionState state;
  return state;
}

std::string program_base_name() {
  std::string base = file_name_part(rc_application_name());
  base = base.substr(0, base.find('.'));
  for (char& c : base)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return base;
}

const RcEntry* option_list_entry(const std::string& name) {
  for (const RcEntry& entry : rc_state().entries)
    if (entry.name == name && (entry.flags & kRcOptionList)) return &entry;
  return nullptr;
}

void read_option_words() {
  OptionState& state = options();
  state.words_read = true;
  std::string base = program_base_name();
  // Fills the place of argv[0], which rc_getopt skips by starting at index + 1.
  state.words.push_back(base);
  const RcEntry* entry = option_list_entry(base);
  if (entry && entry->value) {
    bool reported = false;
    for (std::optional<std::string> word = next_option_word(entry->value->c_str()); word;
         word = next_option_word(nullptr)) {
      if (state.words.size() < kMaxOptionWords) {
        state.words.push_back(*word);
      } else if (!reported) {
        reported = true;
        report_error_fmt(0, "getrcopt: too many arguments for program %s, max %s", base.c_str(),
                         "150");
      }
    }
  }
  // Taken only after the last push_back, because a growing vector may move its strings.
  for (std::string& word : state.words) state.word_pointers.push_back(word.data());
  state.word_pointers.push_back(nullptr);
  state.words_pending = state.words.size() > 1;
}

// With the arguments "p -r name x" and the letters "r:", the first call answers 'r' with index 2
// and argument "name"; the second answers -1 with index 3. Callers stop at -1, since another call
// would step past that argument.
int rc_getopt(int argc, char** argv, const char* letters) {
  OptionState& state = options();
  int at = state.index + 1;
  if (at >= argc || !argv[at]) {
    state.index = argc;
    return -1;
  }
  state.index = at;
  const char* arg = argv[at];
  if (arg[0] != '-' || std::strcmp(arg, "--") == 0) return -1;
  // ':' is refused here because strchr would find it as the marker in the letters.
  if (arg[1] == '\0' || arg[2] != '\0' || arg[1] == ':') return '?';
  const char* found = std::strchr(letters ? letters : "", arg[1]);
  if (!found) return '?';
  if (found[1] != ':') return arg[1];
  if (at + 1 >= argc || !argv[at + 1]) {
    report_error_fmt(1, "option -%c requires an argument (after a space)", arg[1]);
    std::exit(1);
  }
  state.index = at + 1;
  state.argument = argv[at + 1];
  return arg[1];
}

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int getrcopt(int argc, char** argv, const char* option_letters) {
  if (!rc_initialised()) {
    report_error_fmt(1, "internal error: getrcopt called before initrc");
    std::exit(1);
  }
  OptionState& state = options();
  if (!state.words_read) read_option_words();
  if (state.words_pending) {
    int letter =
        rc_getopt(static_cast<int>(state.words.size()), state.word_pointers.data(), option_letters);
    if (letter != -1) return letter;
    // The first plain word drops the rest of the stored words; index 0 makes argv start from its
    // first argument.
    state.words_pending = false;
    state.index = 0;
  }
  return rc_getopt(argc, argv, option_letters);
}

int getrcopt_index() { return options().index; }
const char* getrcopt_argument() { return options().argument; }

// A quote may open or close inside a word: "a b"c gives the one word a bc. An empty pair of quotes
// gives an empty word, not nullopt, and an unclosed quote runs to the end of the text.
std::optional<std::string> next_option_word(const char* text) {
  OptionState& state = options();
  if (text) {
    state.word_text = text;
    state.word_position = 0;
  }
  const std::string& source = state.word_text;
  size_t& i = state.word_position;
  while (i < source.size() && is_space(source[i])) ++i;
  if (i >= source.size()) return std::nullopt;
  std::string word;
  char quote = '\0';
  for (; i < source.size(); ++i) {
    char c = source[i];
    if (quote) {
      if (c == quote)
        quote = '\0';
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (is_space(c)) {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

void reset_rc_options() { options() = OptionState{}; }
