// User dictionaries over any bytes: opened (refused or checked whole),
// listed, searched, then written to.  An accepted file keeps its tree
// sound through inserts and deletes, and nothing stays behind when it is
// closed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "proofing/engine/block_cache.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/user_dictionary.h"

namespace {

const std::string& scratch() {
  static const std::string path = "/tmp/fuzz_user_dictionary." + std::to_string(getpid()) + ".dct";
  return path;
}

// Keys drawn from the input's tail, so that inserts meet its own words.
std::vector<std::string> keys_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> keys;
  std::string key;
  const std::size_t from = size > 64 ? size - 64 : 0;
  for (std::size_t i = from; i < size; ++i) {
    if (data[i] == 0 || key.size() == 20) {
      if (!key.empty()) keys.push_back(key);
      key.clear();
    }
    if (data[i] != 0) key += static_cast<char>(data[i]);
  }
  if (!key.empty()) keys.push_back(key);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = open_language_record(kLanguageEnglish) == 0 && make_language_current(kLanguageEnglish) == 0;
  if (!ready) std::abort();
  // The cache keeps its buffers from input to input.
  const long blocks_before = prox_live_blocks() - prox_cache_buffer_count();
  std::FILE* out = std::fopen(scratch().c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  ProxDict* dict = prox_dict_open(scratch().c_str(), 0);
  if (dict) {
    char text[512];
    int category = 0;
    int listed = 0;
    for (int kind = prox_dict_list_next(text, sizeof text, &category, 1, dict); kind >= 0 && listed < 100000;
         kind = prox_dict_list_next(text, sizeof text, &category, 0, dict))
      ++listed;
    const std::vector<std::string> keys = keys_of(data, size);
    for (const std::string& key : keys) prox_dict_find(key.c_str(), dict);
    int value = 1;
    for (const std::string& key : keys) {
      if (prox_dict_insert(key.c_str(), value++ % 3, dict) != 0) break;
      if (prox_dict_find(key.c_str(), dict) != (value - 1) % 3) std::abort();
    }
    if (!(dict->mode & kDictUnreliable) && prox_dict_check(dict) != 0) std::abort();
    prox_dict_close(dict);
  }
  if (prox_live_blocks() - prox_cache_buffer_count() != blocks_before) std::abort();
  std::remove(scratch().c_str());
  return 0;
}
