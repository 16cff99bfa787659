// Display options data from arbitrary bytes.  The first byte picks the
// reader: the display options body, the stored form of a conditional style
// rule (alone and inside a rule store), or the selector parser on the rest
// as text.  A rule that
// reads must size itself, write the same bytes and read back equal; a
// damaged form must end in a failure, never a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/rule_store.h"
#include "styles/style_rule.h"
#include "styles/style_selector_parser.h"
#include "tests/fuzz/quiet_configuration.h"

namespace {

using Bytes = std::vector<unsigned char>;

CompiledRules* set_up() {
  if (!fuzz_host::startQuietConfiguration()) return nullptr;
  auto* rules = new CompiledRules;  // kept for the run
  EditableRules& e = rules->elementRules();
  int p = e.addElement("P", 1, 0, nullptr);
  e.addElement("DIV", 1, 0, nullptr);
  e.addAttribute(p, "CLASS", 0, nullptr, 0, 0, nullptr, false, nullptr);
  return rules;
}

void check(bool holds) {
  if (!holds) __builtin_trap();
}

template <class Reader>
bool read_from(Bytes bytes, Reader&& reader) {
  std::FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
  if (!file) return false;
  FileStream stream(file, "fuzz input", ObjectStream::ReadBinary);
  return catch_frame([&] { reader(stream); }, [] { set_pending_failure(nullptr); });
}

template <class Writer>
Bytes written(Writer&& writer) {
  std::FILE* file = std::tmpfile();
  if (!file) return {};
  Bytes bytes;
  {
    FileStream stream(file, "written", ObjectStream::CreateUpdateBinary);
    catch_frame([&] { writer(stream); }, [] { set_pending_failure(nullptr); });
    stream.flush();
    bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    bytes.resize(bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CompiledRules* rules = set_up();
  if (!rules || size == 0) return 0;
  reset_failure_state();
  Bytes bytes(data + 1, data + size);
  switch (data[0] % 4) {
    case 0: {
      StyleRule rule;
      if (!read_from(bytes, [&](ObjectStream& s) { rule.read(s); })) {
        check(rule == StyleRule());
        break;
      }
      Bytes first = written([&](ObjectStream& s) { rule.write(s); });
      check(rule.streamSize() == first.size());
      StyleRule again;
      check(read_from(first, [&](ObjectStream& s) { again.read(s); }));
      check(again == rule);
      const EditableRules& e = rules->elementRules();
      (void)rule.elementText(e);
      (void)rule.attributeText(e);
      (void)rule.ancestorText(e);
      (void)rule.positionText();
      break;
    }
    case 1: {
      RuleStore store(&StyleRule::make);
      if (!read_from(bytes, [&](ObjectStream& s) { store.read(s); })) break;
      Bytes first = written([&](ObjectStream& s) { store.write(s); });
      MemoryStream sizing(16);
      check(store.streamSize(sizing) == first.size());
      break;
    }
    case 3: {
      DisplayOptions options(nullptr);
      if (!read_from(bytes, [&](ObjectStream& s) { options.read(s); })) break;
      Bytes first = written([&](ObjectStream& s) { options.write(s); });
      MemoryStream sizing(16);
      check(options.size(sizing) == first.size());
      DisplayOptions again(nullptr);
      check(read_from(first, [&](ObjectStream& s) { again.read(s); }));
      break;
    }
    case 2: {
      std::string text(bytes.begin(), bytes.end());
      StyleSelectorParser parser(rules->elementRules());
      parser.parse(text.c_str());
      break;
    }
  }
  return 0;
}
