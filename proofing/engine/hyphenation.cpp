#include "proofing/engine/hyphenation.h"

#include <filesystem>
#include <string>

#include "proofing/engine/error_ring.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"

namespace {

struct HyphenationRecord {
  int language = 0;
  bool patterns = false;
};

HyphenationRecord* record = nullptr;

}  // namespace

int prox_open_hyphenation(int language, const char* directory, bool cached) {
  if (record) return prox_set_error(kProxFull, kModTop);
  if (!is_language_index(language)) return prox_set_error(kProxBounds, kModTop);
  if (const int status = prox_activate_language(language); status != 0) return status;
  auto* fresh = new HyphenationRecord{language, false};
  const std::string link = std::string(directory) + "/" + language_stem(language) + ".hyp";
  if (std::filesystem::exists(link)) {
    if (const int status = prox_load_hyphenator(link.c_str(), cached); status != 0) {
      delete fresh;
      return status;
    }
    fresh->patterns = true;
  }
  record = fresh;
  return 0;
}

void prox_close_hyphenation() {
  if (!record) return;
  if (record->patterns) {
    const int was = current_language();
    if (was != record->language) prox_activate_language(record->language);
    prox_release_hyphenator();
    if (was != record->language && was != 0) prox_activate_language(was);
  }
  delete record;
  record = nullptr;
}

bool prox_hyphenation_open() { return record != nullptr; }
