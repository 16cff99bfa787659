/*
 * Runs words or a text through the engine's spelling, suggestion, hyphenation, syllable and word
 * detection calls and prints the results. Each command first has open_checking_path() select the
 * language, read the dictionary folder and fill the engine's search path, and goes on only when
 * that gives 0. Command words are turned from UTF-8 into the engine's character set before a call,
 * and engine text is turned back for printing. The CheckingPath object must outlive those calls,
 * since the search path points to what it owns.
 */
#include "tools/proof/proof_lexicon.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/headless/tool_setup.h"
#include "libnvlocal/cp1252.h"
#include "libnvlocal/rc_lookup.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/hyphenation.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/spell_languages.h"
#include "proofing/engine/suggestions.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"
#include "proofing/engine/word_detection.h"
#include "proofing/engine/word_store.h"

namespace {

constexpr std::size_t kSessionWordsSize = 4096;
constexpr std::size_t kAcceptedCacheSize = 8192;

// The word in the engine's code page; nothing when it is not UTF-8 of code
// page 1252.
std::optional<std::string> to_engine(const std::string& utf8) {
  size_t bad = 0;
  std::optional<std::string> windows = utf8_to_cp1252_strict(utf8, &bad);
  if (!windows) {
    std::fprintf(stderr, "proof: \"%s\" is not UTF-8 of a code page 1252 character at byte %zu\n", utf8.c_str(), bad);
    return std::nullopt;
  }
  // Code page 1252 has one byte a character, so the sizes match. The extra byte is room for the
  // terminator, and resize() drops it again.
  std::string out(windows->size() + 1, '\0');
  to_engine_charset(out.data(), windows->c_str(), windows->size());
  out.resize(windows->size());
  return out;
}

std::string to_utf8(const std::string& engine_text) {
  std::string windows = engine_text;
  from_engine_charset(windows.data());
  return cp1252_to_utf8(windows.c_str());
}

// kProxNoError is turned into 0 only for looking up the text; the number printed stays the
// engine's own.
int engine_failure(const char* what) {
  const int code = prox_error_code(0);
  const char* text = prox_error_text(code == kProxNoError ? 0 : code);
  std::fprintf(stderr, "proof: %s: %s (%d)\n", what, text ? text : "failed", code);
  return 2;
}

// The language made current for the run; 0 with a message when unknown.
int start_language(const ProofLexiconOptions& options) {
  const int language = spell_language_index(options.language.c_str());
  if (language < 0) {
    std::fprintf(stderr, "proof: unknown language \"%s\"\n", options.language.c_str());
    return 0;
  }
  // The record is opened before the language is activated, and a failed opening skips the
  // activation.
  if (open_language_record(language) != 0 || prox_activate_language(language) != 0) return 0;
  return language;
}

}  // namespace

namespace {

// The path as the editor builds it for checking: session words, the
// accepted-words cache, the main lexicon and the user dictionary of -d.
struct CheckingPath {
  int language = 0;
  std::string folder;
  std::unique_ptr<HunspellBackend> lexicon;
  ProxDict* dictionary = nullptr;
  // The dictionary is a plain pointer and must be closed by hand. This body runs before the
  // members are destroyed, so the dictionary is closed before the lexicon is released.
  ~CheckingPath() { prox_dict_close(dictionary); }
};

// 0 when the path is ready, else the exit status.
int open_checking_path(const ProofLexiconOptions& options, CheckingPath& path) {
  const int language = start_language(options);
  if (language == 0) return 1;
  if (!configure_product_tool("proof", nullptr)) return 2;
  path.language = language;
  path.folder = getrc_string("system_dict_path", "").value_or("");
  const std::string link = path.folder + "/" + language_info(language)->lexicon;
  // A missing file is caught here so the message can give the full path before the engine tries to
  // open it.
  if (!std::filesystem::exists(link)) {
    std::fprintf(stderr, "proof: no lexicon for %s: \"%s\" is missing\n", options.language.c_str(), link.c_str());
    return 2;
  }
  path.lexicon = HunspellBackend::open(link.c_str(), language);
  if (!path.lexicon) return engine_failure(link.c_str());
  ProxStore* session = prox_store_create(kSessionWordsSize, language);
  ProxStore* cache = prox_store_create(kAcceptedCacheSize, language);
  if (!session || !cache) return engine_failure("memory");
  // The flags say what each entry serves. The session words and the cache take part in checking
  // alone; the main lexicon and the user dictionary also serve suggestions and hyphenation.
  prox_path_add(session, kPathStore, kPathChecking | kPathExclusive, language, kIdSessionWords);
  prox_path_add(cache, kPathStore, kPathChecking, language, kIdAcceptedCache);
  prox_path_add(path.lexicon.get(), kPathLexicon, kPathSuggestions | kPathChecking | kPathHyphenation, language, kIdMainLexicon);
  if (!options.dictionary.empty()) {
    path.dictionary = prox_dict_open(options.dictionary.c_str(), kDictReadOnly);
    if (!path.dictionary) return engine_failure(options.dictionary.c_str());
    prox_path_add(path.dictionary, kPathDictionary, kPathSuggestions | kPathChecking | kPathHyphenation, language,
                  kIdUserDictionary);
  }
  return 0;
}

}  // namespace

int proof_check(const ProofLexiconOptions& options, const std::vector<std::string>& words) {
  CheckingPath path;
  if (const int status = open_checking_path(options, path); status != 0) return status;
  int status = 0;
  for (const std::string& word : words) {
    std::optional<std::string> text = to_engine(word);
    if (!text) {
      status = 2;
      continue;
    }
    // A refused word is a normal answer and leaves the status alone; only a word that cannot be
    // converted makes it 2.
    if (prox_check(text->c_str()) != 0) std::printf("%s\tok\t%d\n", word.c_str(), prox_check_result().identifier);
    else std::printf("%s\trefused\n", word.c_str());
  }
  return status;
}

int proof_suggest(const ProofLexiconOptions& options, const std::string& word) {
  CheckingPath path;
  if (const int status = open_checking_path(options, path); status != 0) return status;
  std::optional<std::string> text = to_engine(word);
  if (!text) return 2;
  // The list ends with a null pointer, so a word without suggestions prints nothing and still
  // gives 0.
  for (const char* const* at = prox_suggest(text->c_str()); *at; ++at) std::printf("%s\n", to_utf8(*at).c_str());
  return 0;
}

// Runs `each` over the words (engine code page) with the hyphenation
// record open; a word that is not UTF-8 of code page 1252 makes the status
// 2.
template <typename Each>
int over_hyphenated_words(const ProofLexiconOptions& options, const std::vector<std::string>& words, Each each) {
  CheckingPath path;
  if (const int status = open_checking_path(options, path); status != 0) return status;
  // Hyphenation is opened after the checking path because it needs the language and folder found
  // there.
  if (prox_open_hyphenation(path.language, path.folder.c_str(), false) != 0) return engine_failure("hyphenation");
  int status = 0;
  for (const std::string& word : words) {
    std::optional<std::string> text = to_engine(word);
    if (text) each(*text);
    else status = 2;
  }
  prox_close_hyphenation();
  return status;
}

int proof_hyphenate(const ProofLexiconOptions& options, const std::vector<std::string>& words) {
  return over_hyphenated_words(options, words, [](const std::string& text) {
    // Mark i belongs to character i, and the hyphen is written after that character: for "table"
    // an accepted mark at index 1 gives "ta-ble".
    std::vector<unsigned char> marks(text.size() + 1, 0);
    int identifier = 0;
    // On failure the marks are all set back to 0, so that partly written ones are not used.
    if (prox_hyphenation_marks(text.c_str(), marks.data(), &identifier) != 0) marks.assign(marks.size(), 0);
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      shown += text[i];
      if (prox_quality_accepts(4, marks[i])) shown += '-';
    }
    std::printf("%s\n", to_utf8(shown).c_str());
  });
}

int proof_syllables(const ProofLexiconOptions& options, const std::vector<std::string>& words) {
  return over_hyphenated_words(options, words, [](const std::string& text) {
    std::printf("%d\n", prox_syllable_count(text.c_str()));
  });
}

int proof_detect(const ProofLexiconOptions& options, const std::string& text) {
  CheckingPath path;
  if (const int status = open_checking_path(options, path); status != 0) return status;
  const std::string environment = path.folder + "/" + language_stem(path.language) + ".env";
  if (prox_build_input_char_map() != 0 || prox_open_detection(environment.c_str(), path.language) != 0)
    return engine_failure(environment.c_str());
  std::size_t offset = 0, length = 0, consumed = 0;
  int kind = 0;
  // The text is passed as its raw bytes, without the conversion the other commands make. If this
  // call fails, the loop is skipped and the failure is reported at the end.
  int status = detect_begin(text.data(), text.size());
  // The loop stops on a failure or on a token of length 0, which ends the text with status 0. A
  // token at offset 4 with length 5 and kind 1 prints "4 5 1".
  while (status == 0 && (status = detect_next_token(&offset, &length, &kind, &consumed)) == 0 && length > 0)
    std::printf("%zu %zu %d\n", offset, length, kind);
  prox_close_detection(path.language);
  prox_free_input_char_map();
  return status == 0 ? 0 : engine_failure("detection");
}
