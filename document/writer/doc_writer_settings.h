// The export settings the text writer takes: module-wide values that the
// application fills from the configuration when it starts (and again when
// the preferences change them) and that every new writer reads.
//
// Until the application fills them they hold the general layer's
// defaults.  Each of the nine tag lists is kept as its ";"-joined text and
// split into names by split_export_lists; an empty item matches nothing,
// names compare without regard to case, and a comment is named "!--".
#pragma once

#include <array>
#include <string>
#include <vector>

enum class ExportList : int {
  IndentTags,
  NewLineBeforeStartTags,
  NewLineBeforeEndTags,
  NewLineAfterStartTags,
  NewLineAfterEndTags,
  BlankLineBeforeStartTags,
  BlankLineBeforeEndTags,
  BlankLineAfterStartTags,
  BlankLineAfterEndTags,
};
inline constexpr int kExportListCount = 9;

// Line-end modes of the output.
enum class LineEnds : int { Unix = 1, Mac = 2, MsDos = 3 };

struct ExportSettings {
  bool doc_type_dec = true;
  bool sgml_dec = false;
  bool add_line_breaks = false;
  int max_line_len = 80;
  LineEnds eol = LineEnds::Unix;  // a Linux text file's line ends
  int indent_spaces = 2;
  bool convert_to_isolat1 = false;
  bool convert_to_isonum = false;
  bool convert_remainder_to_char_ref = false;
  std::array<std::string, kExportListCount> list_texts;
  std::array<std::vector<std::string>, kExportListCount> lists;

  ExportSettings();
  const std::vector<std::string>& list(ExportList which) const {
    return lists[static_cast<int>(which)];
  }
};

ExportSettings& export_settings();
// Puts every setting back to the general layer's defaults.
void reset_export_settings();
// Splits the list texts into names (after the texts change).
void split_export_lists(ExportSettings& settings);

// The setting key and the general layer's default text of a list.
const char* export_list_key(ExportList which);
const char* export_list_default(ExportList which);
// "UNIX", "MAC" (any case) or MSDOS for anything else.
LineEnds parse_line_ends(const char* text);
// Whether the name is one of the list's names.
bool export_list_has(const std::vector<std::string>& list, const char* name);
