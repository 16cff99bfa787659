/*
 * Fills the shared export settings from the program's configuration in two passes. The general
 * pass reads everything; the product pass then reads the common values again with its own default
 * for line breaks.
 */
#include "app/headless/export_settings_reader.h"

#include <optional>
#include <string>

#include "document/writer/doc_writer_settings.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"

namespace {

// The order here is free, because each text is stored under its list's own enum value.
constexpr ExportList kAllLists[kExportListCount] = {
    ExportList::IndentTags,          ExportList::NewLineBeforeStartTags,
    ExportList::NewLineBeforeEndTags, ExportList::NewLineAfterStartTags,
    ExportList::NewLineAfterEndTags, ExportList::BlankLineBeforeStartTags,
    ExportList::BlankLineBeforeEndTags, ExportList::BlankLineAfterStartTags,
    ExportList::BlankLineAfterEndTags,
};

void read_common(ExportSettings& s, bool add_line_breaks_default) {
  s.doc_type_dec = getrc_bool("export_doc_type_dec", true);
  s.sgml_dec = getrc_bool("export_sgml_dec", false);
  s.add_line_breaks = getrc_bool("export_add_line_breaks", add_line_breaks_default);
  // Defaults to 80 and is bounded to 0 to 65535.
  s.max_line_len = getrc_int_bounded("export_max_line_len", 80, 0, 65535);
}

}  // namespace

void read_general_export_settings() {
  ExportSettings& s = export_settings();
  read_common(s, false);
  std::optional<std::string> eol = getrc_string("export_eol", "UNIX");
  s.eol = parse_line_ends(eol ? eol->c_str() : nullptr);
  s.indent_spaces = getrc_int_bounded("export_indent_spaces", 2, 0, 16);
  for (ExportList list : kAllLists) {
    std::optional<std::string> text =
        getrc_numbered_list_string(export_list_key(list), export_list_default(list));
    s.list_texts[static_cast<int>(list)] = text.value_or("");
  }
  // Must follow the loop, as it works from the texts just stored.
  split_export_lists(s);
  s.convert_to_isolat1 = getrc_bool("export_convert_to_ISOlat1", false);
  s.convert_to_isonum = getrc_bool("export_convert_to_ISOnum", false);
  s.convert_remainder_to_char_ref = getrc_bool("export_convert_remainder_to_char_ref", false);
}

void read_product_export_settings() { read_common(export_settings(), true); }

// The order matters: with "export_add_line_breaks" unset, the general pass gives false and the
// product pass then makes it true.
void read_export_settings() {
  read_general_export_settings();
  read_product_export_settings();
}
