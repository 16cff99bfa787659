// Helpers of the document tests: the compiled HTML rules of the build.
#pragma once

#include <memory>
#include <string>

#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "qv_test_paths.h"

namespace doctest {

inline std::string html_rules_path() { return std::string(QV_BINARY_DIR) + "/bin/qvapp4.qvr"; }

// The rules read on their own (not registered); null when the build has
// not made them.
inline std::unique_ptr<CompiledRules> html_rules() {
  auto rules = std::make_unique<CompiledRules>();
  bool read = false;
  catch_frame([&] { read = rules->readFromFile(html_rules_path().c_str()); }, [] { set_pending_failure(nullptr); });
  return read ? std::move(rules) : nullptr;
}

}  // namespace doctest
