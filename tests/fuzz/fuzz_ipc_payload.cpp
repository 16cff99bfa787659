// Fuzzes the effects chooser's payload reader: the prefix, the variable
// expansion and the record syntax over any text.  Whatever the text: every
// record has a type, and expanding a text without "$" gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/links/ipc_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  NameValueList variables;
  variables.append("PRURL", ".");
  variables.append("QVDIR", "/nonexistent-qv");
  variables.append("CMDSRC", "none");
  std::string expanded = expand_ipc_variables(text, variables);
  if (text.find('$') == std::string::npos && expanded != text) std::abort();
  for (const IpcActionRecord& record : parse_ipc_records(expanded))
    if (record.type.empty()) std::abort();
  (void)parse_ipc_payload(text, "/docs/page.htm", variables);
  return 0;
}
