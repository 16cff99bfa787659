// Fuzzes the content-model engine over arbitrary rule tables: the input is
// cut into element records, states, transitions, tag groups and exception
// lists exactly as they come, unchecked, and installed in the parser.
// Matching, tag omission and sorting must stay within the tables whatever
// indexes they hold, and must end.
#include <cstddef>
#include <cstdint>

#include "libnvlocal/app_services.h"
#include "sgml/byte_order.h"
#include "sgml/sgml_parser.h"

namespace {

// Turns the first input byte into option bits and the remaining bytes into rule tables, then
// drives the content model of the shared parser over them. That parser outlives each run, so it is
// reset and given a default declaration before the tables go in. Elements are opened one after
// another without regard to whether they are allowed, then closed, sorted by name and the parse
// ended. Answers of the engine are ignored: a run fails only by crashing or hanging. The callbacks
// here keep reports and questions from needing a user.
int filter(int) { return kFilterReport; }
void dropLines(const char* const*) {}
int continueAll(const char* const*) { return 0; }

std::int16_t i16(ByteReader& in) { return static_cast<std::int16_t>(in.u16()); }

template <class T, class Read>
void take(ByteReader& in, std::vector<T>& out, Read read) {
  // The count byte is an upper limit, so a table has at most 255 records. Once the input runs out,
  // this table stops growing and later ones stay empty.
  std::size_t count = in.u8();
  for (std::size_t i = 0; i < count && in.remaining() > 0; ++i) out.push_back(read(in));
}

ElementSection tablesFrom(ByteReader& in) {
  ElementSection s;
  take(in, s.elements, [](ByteReader& r) {
    ElementRecord e;
    e.name = static_cast<std::int32_t>(r.u8());
    e.modelStart = i16(r);
    e.minimisation = r.u8();
    // Kept to 0 to 8, so a byte of 20 becomes 2; the index fields around it keep their full signed
    // range.
    e.declaredContent = r.u8() % 9;
    e.inclusions = i16(r);
    e.exclusions = i16(r);
    return e;
  });
  // Replaces the name byte read above with an entry really added to the name table, so names are
  // E0, E1 and so on in input order.
  for (std::size_t i = 0; i < s.elements.size(); ++i)
    s.elements[i].name = static_cast<std::int32_t>(s.elementNames.add("E" + std::to_string(i)));
  // Braces evaluate their items left to right, so the fields take their bytes in that order.
  take(in, s.states, [](ByteReader& r) { return DfaState{i16(r), static_cast<std::int16_t>(r.u8() % 4), i16(r)}; });
  take(in, s.transitions, [](ByteReader& r) { return DfaTransition{i16(r), i16(r)}; });
  take(in, s.tagGroups, i16);
  take(in, s.inclusions, i16);
  take(in, s.exclusions, i16);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  app_services().show_error_alert = dropLines;
  app_services().ask_continue = continueAll;
  SgmlParser& p = sgml_parser();
  p.setParseOptions((data[0] & 1) != 0, false, 1, 2, true);
  p.sgmlReset();
  p.freeInputStack();
  parser_hooks().import.filterError = filter;
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.omittag = (data[0] & 2) ? 1 : 0;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  ByteReader in(data + 1, size - 1);
  ParserRules& rules = p.rules();
  rules.install(tablesFrom(in), false);
  // Matches the first record's generated name, or nothing when the input gave no elements.
  rules.documentTypeName = "E0";
  rules.checkIntegrity();
  ContentModel& cm = p.contentModel();
  int count = rules.elementCount();
  p.abortPoint([&] {
    // Caps the work at 64 elements although a table may hold 255.
    for (int i = 0; i < count && i < 64; ++i) {
      cm.isAllowedHere(i);
      cm.defaultImpliedStartTag(i);
      cm.openElement(i, nullptr, false, false);
      cm.textTransition(127);
      cm.defaultCanOmitEndTag(i);
      cm.defaultImpliedContainer(i);
    }
    // Bounded as well, because odd tables might keep the stack from ever emptying.
    for (int i = 0; i < 64 && !cm.stack().empty(); ++i) cm.closeElementsForEndTag(-1);
  });
  // Sorted only after matching, so that the indexes above follow the input order.
  rules.sortElementsByName();
  p.sgmlEndParse();
  return 0;
}
