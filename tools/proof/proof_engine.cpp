/*
 * Drives the linguistic engine for the thesaurus and user dictionary commands and prints what it
 * finds as UTF-8. Both commands open an Engine object first, and its destructor shuts the engine
 * down on each way out. Words are converted to code page 1252 on the way in, and engine calls that
 * fail are reported through engine_failure(), whose 2 becomes the exit status.
 */
#include "tools/proof/proof_engine.h"

#include <cstdio>
#include <optional>

#include "app/headless/tool_setup.h"
#include "libnvlocal/cp1252.h"
#include "libnvlocal/rc_lookup.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/spell_languages.h"
#include "proofing/engine/thesaurus_entries.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"

namespace {

// Prints the error the engine holds after `what`, so it must be called before another engine call
// can replace that error. The constant 2 lets callers use the result directly as their exit
// status.
int engine_failure(const std::string& what) {
  const int code = prox_error_code(0);
  const char* text = prox_error_text(code);
  std::fprintf(stderr, "proof: %s: %s (%d in module %c)\n", what.c_str(), text ? text : "failed", code,
               prox_error_module(0));
  return 2;
}

std::optional<std::string> program_text(const std::string& utf8) {
  size_t bad = 0;
  std::optional<std::string> out = utf8_to_cp1252_strict(utf8, &bad);
  if (!out) std::fprintf(stderr, "proof: \"%s\" is not UTF-8 of a code page 1252 character at byte %zu\n", utf8.c_str(), bad);
  return out;
}

// The engine started and the language's lexicon open, as the spelling
// set-up does it; closed again when it goes.
class Engine {
 public:
  // Undoes the opening steps in reverse order. It also runs when open() stopped early or no
  // thesaurus was opened, as in the dictionary command.
  ~Engine() {
    proxtop_close_thesaurus();
    proxtop_close_lexicon();
    proxtop_terminate();
  }
  // 0 when open, else the exit status.
  int open(const ProofLexiconOptions& options) {
    // The language is looked up before anything is opened, so an unknown name gives 1, while the
    // later failures here give 2.
    language_ = spell_language_index(options.language.c_str());
    if (language_ < 0) {
      std::fprintf(stderr, "proof: unknown language \"%s\"\n", options.language.c_str());
      return 1;
    }
    if (!configure_product_tool("proof", nullptr)) return 2;
    folder_ = getrc_string("system_dict_path", "").value_or("") + "/";
    if (proxtop_init() != 0) return engine_failure("start");
    const char* lexicon = language_info(language_)->lexicon;
    if (proxtop_open_lexicon(language_, lexicon, "16", folder_.c_str()) != 0) return engine_failure(folder_ + lexicon);
    return 0;
  }
  int open_thesaurus() {
    const char* thesaurus = language_info(language_)->thesaurus;
    if (!thesaurus) {
      std::fprintf(stderr, "proof: %s has no thesaurus\n", language_info(language_)->name);
      return 2;
    }
    if (proxtop_open_thesaurus(language_, thesaurus, folder_.c_str()) != 0) return engine_failure(folder_ + thesaurus);
    return 0;
  }

 private:
  int language_ = 0;
  std::string folder_;
};

void print_meaning(const char* header, const char* const* const* lists) {
  std::printf("%s\n", cp1252_to_utf8(header).c_str());
  // A relation that is null or has no words prints no line. The label is followed by a space
  // before the first word and a comma before the others, as in "LABEL: big, large".
  for (int list : thesaurus_print_order) {
    if (!lists[list] || !lists[list][0]) continue;
    std::string line = std::string(thesaurus_list_label(list)) + ":";
    for (const char* const* at = lists[list]; *at; ++at) line += std::string(at == lists[list] ? " " : ", ") + *at;
    std::printf("%s\n", cp1252_to_utf8(line).c_str());
  }
}

// The dictionary's words, one a line.
int list_words(ProxDict* dict, const std::string& file) {
  char word[160];
  int done = 0;
  // `first` is 1 for the opening call and 0 afterwards, so the listing goes on from the previous
  // word instead of starting over. `done` is tested before printing, so nothing is printed for the
  // call that sets it.
  for (int first = 1;; first = 0) {
    if (proxtop_list_user_words(dict, word, sizeof word, first, &done) != 0) return engine_failure(file);
    if (done) return 0;
    std::printf("%s\n", cp1252_to_utf8(word).c_str());
  }
}

// The word's category in the dictionary (0 when absent), -1 on failure.
int category_of(ProxDict* dict, const std::string& word) {
  // The lookup takes a folded key, so the word goes from code page 1252 to the engine's character
  // set and is then folded into `key`.
  std::string engine(word.size() + 1, '\0');
  to_engine_charset(engine.data(), word.c_str(), word.size());
  char key[kFoldMaxLimit];
  if (prox_fold_word(engine.c_str(), key, kFoldMaxLimit) < 0) return -1;
  return prox_dict_find(key, dict);
}

int dict_word(const std::string& command, ProxDict* dict, const std::string& utf8) {
  std::optional<std::string> word = program_text(utf8);
  if (!word) return 2;
  const std::size_t semicolon = word->find(';');
  int status = 0;
  // Splits at the first semicolon: "teh;the" adds "teh" with the replacement "the", and a further
  // semicolon would stay in the replacement. Delete and find take the whole text as the word.
  if (command == "add" && semicolon != std::string::npos)
    status = proxtop_add_replacement(dict, word->substr(0, semicolon).c_str(), word->substr(semicolon + 1).c_str());
  else if (command == "add") status = proxtop_add_user_word(dict, word->c_str());
  else if (command == "delete") status = proxtop_delete_user_word(dict, word->c_str());
  else if (const int category = category_of(dict, *word); category >= 0) std::printf("%s\t%d\n", utf8.c_str(), category);
  else status = -1;
  return status == 0 ? 0 : engine_failure(utf8);
}

}  // namespace

int proof_thesaurus(const ProofLexiconOptions& options, const std::string& utf8) {
  Engine engine;
  if (const int status = engine.open(options); status != 0) return status;
  if (const int status = engine.open_thesaurus(); status != 0) return status;
  std::optional<std::string> word = program_text(utf8);
  if (!word) return 2;
  int count = 0;
  if (proxtop_thesaurus_lookup(word->c_str(), static_cast<int>(word->size()), &count) != 0) return engine_failure(utf8);
  for (;;) {
    const char* header = nullptr;
    const char* const* lists[kThesaurusLists];
    if (proxtop_thesaurus_next_meaning(&header, lists) != 0) return engine_failure(utf8);
    if (!header) return 0;
    print_meaning(header, lists);
  }
}

int proof_dict(const ProofLexiconOptions& options, const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return 1;
  const std::string& command = arguments[0];
  const std::string& file = arguments[1];
  const std::vector<std::string> words(arguments.begin() + 2, arguments.end());
  const bool takes_words = command == "add" || command == "delete" || command == "find";
  if (!takes_words && command != "create" && command != "list") return 1;
  // True in two cases: add, delete or find without a word, and create or list with one. Both are
  // refused before the engine is started.
  if (takes_words == words.empty()) return 1;
  Engine engine;
  if (const int status = engine.open(options); status != 0) return status;
  std::optional<std::string> name = program_text(file);
  if (!name) return 2;
  // The file's name is taken whole: the folder piece is empty.
  if (command == "create")
    return proxtop_create_user_dictionary(name->c_str(), "") == 0 ? 0 : engine_failure(file);
  ProxDict* dict = nullptr;
  if (proxtop_load_user_dictionary(name->c_str(), &dict, "") != 0) return engine_failure(file);
  // For list, `words` is empty and the loop below does nothing. For the other commands a failed
  // word sets the status and the rest are still tried.
  int status = command == "list" ? list_words(dict, file) : 0;
  for (const std::string& word : words)
    if (const int done = dict_word(command, dict, word); done != 0) status = done;
  // The dictionary is unloaded even after a word failed, because the call stands first in the
  // condition. Its own failure counts only when nothing failed before.
  if (proxtop_unload_user_dictionary(&dict) != 0 && status == 0) status = engine_failure(file);
  return status;
}
