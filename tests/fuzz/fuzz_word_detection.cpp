// Word detection over any bytes, with the fixture language (its lexicon
// from QV_SOURCE_DIR when set, else an empty path that refuses every word):
// every reported range lies inside the text, each call makes progress, and
// the text is never written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "proofing/engine/detection_environment_layout.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/word_detection.h"

namespace {

// Feeds arbitrary bytes to the token detector and aborts on a broken guarantee. One-time setup
// opens English, adds the fixture lexicon if it can be had, builds the character map and loads a
// small detection environment through a temporary file. Each input then goes through one
// detect_begin and repeated detect_next_token calls until a token of length 0 ends the text.
bool set_up() {
  if (open_language_record(kLanguageEnglish) != 0 || prox_activate_language(kLanguageEnglish) != 0) return false;
  if (const char* source = std::getenv("QV_SOURCE_DIR")) {
    static std::unique_ptr<HunspellBackend> lexicon =
        HunspellBackend::open((std::string(source) + "/tests/fixtures/proofing/tiny.lex").c_str(), kLanguageEnglish);
    if (lexicon) prox_path_add(lexicon.get(), kPathLexicon, kPathChecking, kLanguageEnglish, kIdMainLexicon);
  }
  if (prox_build_input_char_map() != 0) return false;
  EnvRecipe recipe;
  recipe.language = kLanguageEnglish;
  for (const char* prefix : {"(", "\"", "'"}) recipe.lists[kEnvTokenPrefixes].push_back({prefix, 0});
  for (const char* end : {".", "!", "?"}) recipe.lists[kEnvTokenEndings].push_back({end, kEnvEndsSentence});
  for (const char* end : {",", ")", "'"}) recipe.lists[kEnvTokenEndings].push_back({end, 0});
  recipe.lists[kEnvNumberPrefixes].push_back({"$", 0});
  recipe.lists[kEnvNumberSuffixes].push_back({"%", kEnvApart});
  recipe.lists[kEnvNumberSuffixes].push_back({"th", 0});
  recipe.lists[kEnvWordPrefixes].push_back({"l'", 0});
  recipe.lists[kEnvWordSuffixes].push_back({"-il", 0});
  std::string bytes, error;
  if (!encode_detection_environment(recipe, &bytes, &error)) return false;
  const std::string path = "/tmp/fuzz_word_detection." + std::to_string(getpid()) + ".env";
  std::ofstream(path, std::ios::binary) << bytes;
  const int status = prox_open_detection(path.c_str(), kLanguageEnglish);
  std::remove(path.c_str());
  return status == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = set_up();
  if (!ready) std::abort();
  // The copy is what the final memcmp compares against, so a write by the detector into its input
  // shows up.
  const std::vector<std::uint8_t> before(data, data + size);
  const char* text = reinterpret_cast<const char*>(data);
  if (detect_begin(text, size) != 0) std::abort();
  std::size_t offset = 0, length = 0, consumed = 0, last = 0;
  int kind = 0;
  do {
    if (detect_next_token(&offset, &length, &kind, &consumed) != 0) std::abort();
    // A token at offset 3 with length 2 needs size and consumed to be at least 5. The offset of a
    // zero-length result is not checked.
    if (consumed > size || (length > 0 && (offset + length > size || offset + length > consumed))) std::abort();
    // Since consumed must grow with each token and never pass size, the loop is bounded by the
    // input length.
    if (length > 0 && consumed <= last) std::abort();  // no progress
    last = consumed;
  } while (length > 0);
  // The closing empty token must have consumed everything, trailing separators included.
  if (consumed != size || (size > 0 && std::memcmp(before.data(), data, size) != 0)) std::abort();
  return 0;
}
