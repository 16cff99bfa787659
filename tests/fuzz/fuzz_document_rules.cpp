// Reads the rules parts a saved document holds from arbitrary bytes: an
// entity table, then the element rules' document form, each in its own
// guarded block, then queries and changes what was read.  Damaged data
// must end in a failure or tables that pass their checks, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"

namespace {

template <class Body>
void guarded(Body&& body) {
  catch_frame(body, [] { set_pending_failure(nullptr); });
}

void exercise(EntityTable& t) {
  for (uint16_t i = t.first(); i != EntityTable::kNone; i = t.next(i)) {
    t.kind(i);
    t.text(i);
    t.publicId(i);
    t.comment(i);
  }
  t.setEntitySets(nullptr, nullptr);
  uint16_t i = t.declare("fuzz");
  t.defineInternal(i, EntityTable::Text, "c", "t");
  t.remove(t.first());
  if (!t.checkIntegrity()) __builtin_trap();
}

void exercise(EditableRules& r) {
  for (int e = -10; e < r.elementCount() + 2; ++e) {
    r.elementName(e);
    r.inclusionList(e);
    r.elementDescription(e);
    for (int a = r.firstAttribute(e), n = 0; n < r.attributeCount(e) && n < 300; ++n, ++a) {
      r.attributeName(a);
      r.attributeValue(a, 0);
      r.attributeDefault(a);
      r.attributeHelp(a);
    }
    r.stateKind(r.contentModelStart(e));
  }
  r.addElement("FUZZ", 5, 0, "d");
  r.addAttribute(0, "A", 15, nullptr, 0, 4, "x", true, "h");
  r.addAttributeValue(0, "V");
  if (!r.tables().validate()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* file = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
  if (!file) return 0;
  reset_failure_state();
  FileStream stream(file, "fuzz input", ObjectStream::ReadBinary);
  EntityTable entities;
  guarded([&] { entities.read(stream); });
  guarded([&] { exercise(entities); });
  EditableRules rules;
  guarded([&] {
    unsigned long count = 0;
    stream.get(&count);
    rules.readFromDocument(stream);
  });
  guarded([&] { exercise(rules); });
  reset_failure_state();
  return 0;
}
