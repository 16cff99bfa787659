/*
 * Counts the opens of each language and ties the block cache to them: a count leaving 0 makes one
 * acquire, a count returning to 0 one release.
 */
#include "proofing/engine/language_records.h"

#include "proofing/engine/block_cache.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/languages.h"

namespace {

int open_counts[kProxLanguageCount + 1];
int current = 0;

}  // namespace

int open_language_record(int language) {
  if (!is_language_index(language)) return prox_set_error(kProxBounds, kModTop);
  if (open_counts[language] == 0) {
    int status = prox_cache_acquire();
    if (status != 0) return status;
  }
  // Raised only after the cache was acquired, so a failed open leaves 0 and the next one tries
  // again.
  ++open_counts[language];
  return 0;
}

int release_language_record(int language) {
  if (!is_language_index(language) || open_counts[language] == 0) return prox_set_error(kProxNoData, kModTop);
  if (--open_counts[language] > 0) return 0;
  // Cleared before the release, so it holds even when that fails.
  if (current == language) current = 0;
  return prox_cache_release();
}

int language_open_count(int language) { return is_language_index(language) ? open_counts[language] : 0; }

int make_language_current(int language) {
  if (!is_language_index(language)) return prox_set_error(kProxBounds, kModTop);
  if (open_counts[language] == 0) return prox_set_error(kProxNoData, kModTop);
  current = language;
  return 0;
}

int current_language() { return current; }
