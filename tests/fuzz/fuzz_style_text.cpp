// Style texts from outside: the colour file reader over the whole input,
// then the input's first line-or-text (up to a NUL) as a hexadecimal
// colour, a colour text, a unit name and a measure read under each of the
// 16 option sets for the property the first byte picks, with every text
// form and conversion of what was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "styles/color_table.h"
#include "styles/lengths.h"
#include "styles/style_text_writer.h"
#include "styles/style_value.h"
#include "tests/fuzz/quiet_configuration.h"

namespace {

bool set_up() {
  return fuzz_host::startQuietConfiguration();
}

void read_colour_file(std::string& bytes) {
  ColorTable table;
  if (bytes.empty()) return;
  if (std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r")) {
    table.readColorLines(file);
    std::fclose(file);
  }
  for (uint16_t id = table.firstId(); id != NameHashTable::kNone; id = table.nextId(id))
    if (table.find(table.nameOf(id)) != id) __builtin_trap();
}

void read_measure(const char* text, StyleProperty property) {
  for (unsigned options = 0; options < 16; ++options) {
    StyleValue value = StyleValue::withProperty(property);
    value.parse(text, options);
    value.displayText();
    value.toText();
    value.valueCopy();
    to_internal_units(value.number(), value.kind(), options & 1);
    to_device_pixels(value.number(), value.kind(), options & 1);
    MemoryStream out(64);
    StyleTextMode text_mode;
    value.writeText(out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = set_up();
  if (!ready || size == 0) return 0;
  auto property = static_cast<StyleProperty>(data[0] % (kLastStyleProperty + 1));
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  read_colour_file(bytes);

  const char* text = bytes.c_str();  // up to the first NUL
  int red, green, blue;
  parse_hex_color(text, red, green, blue);
  parse_color_text(text, red, green, blue);
  length_unit_code(text);
  read_measure(text, property);
  return 0;
}
