// The lexicon folder's readers over any bytes: a detection environment
// (".env") and the three kinds of link file.  What a reader accepts is
// written back by the writer to the same meaning (the environment to the
// same bytes), and a refused file leaves no engine block behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "proofing/engine/detection_environment.h"
#include "proofing/engine/engine_memory.h"
#include "proofing/engine/link_files.h"

namespace {

// The recipe a read environment says, entries back in reading order.
EnvRecipe recipe_of(const DetectionEnvironment& environment) {
  EnvRecipe recipe;
  recipe.language = environment.language;
  for (int list = 0; list < kEnvListCount; ++list) {
    for (int i = 0; i < environment.counts[list]; ++i) {
      const unsigned char* entry = environment.lists[list][i];
      EnvEntry written;
      written.text = reinterpret_cast<const char*>(env_entry_key(list, entry));
      if (env_list_reversed(list)) std::reverse(written.text.begin(), written.text.end());
      if (env_list_flagged(list)) written.flags = env_entry_flags(entry);
      recipe.lists[list].push_back(written);
    }
  }
  recipe.decimal_separator = environment.decimal_separator;
  recipe.group_separator = environment.group_separator;
  return recipe;
}

void environment_round_trip(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!file) return;
  DetectionEnvironment* environment = nullptr;
  int status = read_detection_environment_from(file, -1, &environment);
  std::fclose(file);
  if ((status == 0) != (environment != nullptr)) std::abort();
  if (!environment) return;
  std::string bytes, error;
  if (environment->language != 0) {
    if (!encode_detection_environment(recipe_of(*environment), &bytes, &error)) std::abort();
    if (bytes.size() > size || bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data), bytes.size()) != 0)
      std::abort();
  }
  free_detection_environment(environment);
}

void link_round_trip(const std::uint8_t* data, std::size_t size, LinkKind kind) {
  LinkFile link;
  if (parse_link_file(reinterpret_cast<const char*>(data), size, "/lexicons", kind, -1, &link) != 0) return;
  std::string text = format_link_file(link);
  LinkFile again;
  if (parse_link_file(text.data(), text.size(), "/elsewhere", kind, link.language, &again) != 0) std::abort();
  if (again.data != link.data || again.data2 != link.data2 || again.labels.size() != link.labels.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  long blocks = prox_live_blocks();
  environment_round_trip(data, size);
  for (LinkKind kind : {LinkKind::lexicon, LinkKind::hyphenation, LinkKind::thesaurus})
    link_round_trip(data, size, kind);
  if (prox_live_blocks() != blocks) std::abort();
  return 0;
}
