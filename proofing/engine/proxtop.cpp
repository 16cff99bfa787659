/*
 * Holds the engine-wide state, the text and length helpers, and the start, end and character map
 * calls. proxtop_init builds the input map, proxtop_set_char_map changes it in place and
 * proxtop_terminate frees it, after which changes are refused until the next start.
 */
#include "proofing/engine/proxtop.h"

#include <cstring>

#include "libnvlocal/pointer_array.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/proxtop_state.h"
#include "proofing/engine/search_path.h"

ProxTopState& proxtop_state() {
  static ProxTopState state;
  return state;
}

// Stops at the first match, so it never walks on over a path it has just changed. An unknown
// object changes nothing.
void proxtop_remove_member(const void* object) {
  for (int slot = 0; slot < prox_path_count(); ++slot)
    if (prox_path_member(slot)->object == object) {
      prox_path_remove(slot);
      return;
    }
}

bool proxtop_too_long(const char* text, int length, int limit) {
  // A negative length means the text is zero-terminated. The limit itself is refused: 32 lets 31
  // bytes through.
  const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  if (size < static_cast<std::size_t>(limit)) return false;
  prox_set_error(kProxTooLong, kModTop);
  return true;
}

std::string proxtop_engine_text(const char* text, int length) {
  // A terminator inside the given length ends the text early.
  const std::size_t size = length < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(length));
  std::string out(size + 1, '\0');
  to_engine_charset(out.data(), text, size);
  out.resize(size);
  return out;
}

std::string proxtop_program_text(const std::string& engine) {
  std::string out = engine;
  from_engine_charset(out.data());
  return out;
}

int proxtop_activate(int language) {
  if (!is_language_index(language) || language_open_count(language) == 0)
    return prox_set_error(kProxNoData, kModTop);
  return prox_activate_language(language);
}

// An existing map is kept, with any changes made to it, so a second start does not reset it.
int proxtop_init() {
  prox_begin_call();
  // The translation tables are fixed; the input map is built from them.
  if (!prox_input_char_map() && prox_build_input_char_map() != 0) prox_set_error(kProxSystemFailure, kModTop);
  // Set even when the map could not be built; the failure shows only in the status.
  PointerArray::setCloseHandle(proxtop_close_dictionary);
  return prox_status();
}

int proxtop_terminate() {
  prox_begin_call();
  prox_free_input_char_map();
  return prox_status();
}

int proxtop_set_char_map(int from, int to) {
  prox_begin_call();
  const bool bad = from < 1 || from > 255 || to < 1 || to > 255 || from == 9 || from == 10 || from == 13;
  if (bad) return prox_set_error(kProxNullPointer, kModTop);
  unsigned char* map = prox_input_char_map();
  if (!map) return prox_set_error(kProxNoData, kModTop);
  map[from] = static_cast<unsigned char>(to);
  return prox_status();
}
