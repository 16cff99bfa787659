// Fuzzes the rules-file readers: the input is written to a scratch file and
// read by the editor's reader (with its entity sets loaded from the same
// file) and by the parser library's loader.  A file must be refused or
// read into tables whose every index and offset can be followed; the
// walks below use checked access, so a promise the checks did not keep
// ends the run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/entity_set_table.h"
#include "sgml/rules_file.h"
#include "sgml/sgml_parser.h"

namespace {

void dropLines(const char* const*) {}
int quietFilter(int) { return kFilterAbort; }

void need(bool condition) {
  if (!condition) std::abort();
}

void walkList(const std::vector<std::int16_t>& table, std::int16_t start, std::size_t elements) {
  if (start < 0) return;
  for (std::size_t i = static_cast<std::size_t>(start);; ++i) {
    std::int16_t entry = table.at(i);
    if (entry == -1) return;
    if (entry >= 0) need(static_cast<std::size_t>(entry) < elements);
  }
}

void walkElements(const ElementSection& s) {
  std::size_t n = s.elements.size();
  for (const ElementRecord& e : s.elements) {
    s.elementNames.at(static_cast<std::uint32_t>(e.name));
    walkList(s.inclusions, e.inclusions, n);
    walkList(s.exclusions, e.exclusions, n);
    for (int a = 0; a < e.attributeCount; ++a) {
      const AttributeDefinition& d = s.attributes.at(static_cast<std::size_t>(e.firstAttribute + a));
      need(s.attributeNames.contains(d.name));
      if (d.hasValueGroup()) need(s.enumeratedValues.holdsStrings(d.firstValue, d.valueCount));
      if (d.hasDefaultText()) need(s.defaultValues.contains(d.defaultValue));
    }
    if (e.modelStart < 0 || e.declaredContent == static_cast<std::uint8_t>(DeclaredContent::AndGroup)) continue;
    for (std::size_t st = static_cast<std::size_t>(e.modelStart); !s.states.at(st).isSentinel(); ++st) {
      std::int16_t t = s.states.at(st).firstTransition;
      for (; t >= 0 && s.transitions.at(static_cast<std::size_t>(t)).tag != -1; ++t) {
        const DfaTransition& tr = s.transitions.at(static_cast<std::size_t>(t));
        s.states.at(static_cast<std::size_t>(tr.target));
        if (tr.tag <= kFirstTagGroupTag)
          walkList(s.tagGroups, static_cast<std::int16_t>(kFirstTagGroupTag - tr.tag), n);
      }
    }
  }
}

void walkSets(EntitySetList& sets) {
  sets.loadAll();
  for (std::uint16_t i = sets.first(); i != 0xFFFF; i = sets.next(i)) {
    EntitySetTable* t = sets.table(i);
    if (!t) continue;
    for (std::uint16_t e = 0; e < t->count(); ++e) {
      t->nameAt(e);
      for (int f = 0; f < EntitySetTable::kTextFields; ++f) t->text(e, f);
    }
  }
  sets.releaseAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_rules_file_" + std::to_string(getpid()) + ".qvr";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  app_services().show_error_alert = dropLines;
  reset_failure_state();
  {
    RulesFileContents rules;
    bool read = false;
    catch_frame([&] { read = openRulesFile(path.c_str(), rules); }, [] { set_pending_failure(nullptr); });
    if (read) {
      walkElements(rules.elements);
      walkSets(rules.entitySets);
      for (std::uint16_t i = 0; i < rules.notations.count(); ++i) rules.notations.systemId(i);
      rules.identifier.fileName();
    }
  }
  SgmlParser& p = sgml_parser();
  p.sgmlReset();
  parser_hooks().import.filterError = quietFilter;
  RulesFileContents loaded;
  p.abortPoint([&] { loadRulesFileForParser(path.c_str(), loaded); });
  p.sgmlEndParse();
  return 0;
}
