/*
 * Keeps the one shared set of export settings and turns its tag lists from joined text into names
 * that can be looked up. The constructor copies the default texts from a fixed table and splits
 * them at once, so a new set is ready for use. Code that changes a text later has to split the
 * lists again, because lookups read the split names and not the text.
 */
#include "document/writer/doc_writer_settings.h"

#include <strings.h>

namespace {

struct ListRecord {
  const char* key;
  const char* defaults;
};

// One record per ExportList, in its order.
constexpr ListRecord kLists[kExportListCount] = {
    {"export_indent_tags", "HEAD;TABLE;TR;UL;OL;LI;DL;HTML;BODY;LI;P;A;APPLET;DD;BLOCKQUOTE;"},
    {"export_new_line_before_start_tags",
     "!--;UL;OL;LI;DL;TITLE;META;BASE;SCRIPT;HR;TR;TD;TH;PRE;DIV;FRAMESET;FRAME;NOFRAME;"
     "NOFRAMES;LI;LH;DT;DD;BLOCKQUOTE;MAP;AREA;FORM;APPLET;CAPTION;DIR;MENU;EMBED;PARAM;"
     "OBJECT;CENTER;MARQUEE;SELECT;OPTION;TEXTAREA;TABLE;THEAD;TBODY;TFOOT;"},
    {"export_new_line_before_end_tags", "HEAD;BODY;TABLE;TR;UL;OL;DL;HTML;APPLET"},
    {"export_new_line_after_start_tags", "BR;"},
    {"export_new_line_after_end_tags", ""},
    {"export_blank_line_before_start_tags", "HTML;HEAD;P;H1;H2;H3;H4;H5;H6;APPLET;"},
    {"export_blank_line_before_end_tags", ""},
    {"export_blank_line_after_start_tags", ""},
    {"export_blank_line_after_end_tags", "H1;H2;H3;H4;H5;H6;HEAD;APPLET;"},
};

// The part after the last semicolon counts as an item too: "BR;" gives "BR" and an empty name, and
// an empty text gives one empty name.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> names;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find(';', from);
    if (end == std::string::npos) end = text.size();
    names.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

}  // namespace

ExportSettings::ExportSettings() {
  for (int i = 0; i < kExportListCount; ++i) list_texts[i] = kLists[i].defaults;
  split_export_lists(*this);
}

ExportSettings& export_settings() {
  static ExportSettings settings;
  return settings;
}

// Assigns over the shared object, so references to the settings stay valid while the contents of
// the old lists are replaced.
void reset_export_settings() { export_settings() = ExportSettings(); }

void split_export_lists(ExportSettings& settings) {
  for (int i = 0; i < kExportListCount; ++i) settings.lists[i] = split_list(settings.list_texts[i]);
}

const char* export_list_key(ExportList which) { return kLists[static_cast<int>(which)].key; }
const char* export_list_default(ExportList which) { return kLists[static_cast<int>(which)].defaults; }

// A null text also gives MsDos, unlike a fresh ExportSettings, which starts with Unix.
LineEnds parse_line_ends(const char* text) {
  if (text && strcasecmp(text, "UNIX") == 0) return LineEnds::Unix;
  if (text && strcasecmp(text, "MAC") == 0) return LineEnds::Mac;
  return LineEnds::MsDos;
}

// Setting bit 0x20 leaves "!" as it is, so "!--" passes the quick test; strcasecmp still decides,
// since the bit can make unlike characters equal.
bool export_list_has(const std::vector<std::string>& list, const char* name) {
  if (!name || !*name) return false;
  // The first letters are compared first (ASCII case folded): the lists are
  // asked several times for every element.
  const char first = static_cast<char>(*name | 0x20);
  for (const std::string& item : list)
    if (!item.empty() && static_cast<char>(item[0] | 0x20) == first &&
        strcasecmp(item.c_str(), name) == 0)
      return true;
  return false;
}
