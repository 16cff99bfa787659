#include "app/settings/shared_display_options.h"

#include <memory>
#include <vector>

#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"

namespace {

struct SharedOptions {
  CompiledRules* rules;
  std::unique_ptr<DisplayOptions> options;
};

std::vector<SharedOptions>& shared_options() {
  static std::vector<SharedOptions> list;
  return list;
}

}  // namespace

DisplayOptions* shared_display_options(CompiledRules& rules) {
  // The same rules object with the same identity: rules freed and loaded
  // again at the same address carry a new time stamp or checksums.
  for (SharedOptions& entry : shared_options())
    if (entry.rules == &rules && entry.options->rulesMatch(rules.identifier())) return entry.options.get();
  std::unique_ptr<DisplayOptions> options = open_display_options(rules);
  if (!options) return nullptr;
  shared_options().push_back({&rules, std::move(options)});
  return shared_options().back().options.get();
}

void forget_shared_display_options() { shared_options().clear(); }
