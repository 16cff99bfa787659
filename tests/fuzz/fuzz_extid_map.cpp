// The rules lookup's reading of the external-identifier map, then the
// candidates of a few identifier pairs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libnvlocal/app_services.h"
#include "sgml/extid_mapping.h"

namespace {

// Swallows alert lines, so a complaint about a malformed map shows nothing during the run.
void quiet(const char* const*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_services().show_error_alert = quiet;
  ExtIdMapping map;
  // Building the string with an explicit size keeps embedded NUL bytes in the text.
  map.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.map");
  static const char* const pairs[][2] = {{nullptr, nullptr},
                                         {"html.dtd", nullptr},
                                         {nullptr, "-//W3C//DTD HTML 4.01//EN"},
                                         {"http://example/strict.dtd", "-//IETF//DTD HTML//EN"}};
  // The empty body is deliberate: walking to a false candidate is the test. nextCandidate gets the
  // pair but not c, so the walk's position is kept outside this loop.
  for (const auto& pair : pairs)
    for (auto c = map.firstCandidate(pair[0], pair[1]); c; c = map.nextCandidate(pair[0], pair[1])) {
    }
  return 0;
}
