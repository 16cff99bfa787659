// Fuzzes the SGML declaration reader: the first byte chooses strictness and
// whether errors abandon the parse; the rest is the document text.  A
// declaration that was read must store and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sgml/byte_order.h"
#include "sgml/sgml_declaration.h"
#include "sgml/sgml_parser.h"
#include "tests/fuzz/sgml_fuzz_host.h"

namespace {

void checkRoundTrip(const SgmlParser& p) {
  if (!p.declaration()) return;
  SgmlDeclaration held;
  held.setDeclaration(*p.declaration(), p.declarationStrings());
  ByteWriter out;
  held.write(out);
  ByteReader in(out.data());
  SgmlDeclaration back;
  if (!back.read(in) || !(back.record() == held.record()) || !(back.strings() == held.strings())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SgmlParser& p = sgml_fuzz::quietParser(data[0], false, true);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  p.startDocumentInput(text.data(), text.size());
  p.abortPoint([&] {
    p.parseSgmlDeclaration();
    std::string name;
    p.skipSeparators();
    p.readName(name, true);
  });
  checkRoundTrip(p);
  if (!p.checkInputIntegrity()) std::abort();
  p.freeInputStack();
  p.closeAllEntities();
  p.sgmlEndParse();
  return 0;
}
