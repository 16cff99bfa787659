/*
 * Turns the numbered settings into one table of compiled patterns, kept for the whole run, and
 * tests comment text against them. Entries stay in number order, so the lower number wins when two
 * start patterns match one comment.
 */
#include "document/build/html_loader_regions.h"

#include <string>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/reg_exp.h"
#include "libnvlocal/rc_lookup.h"

std::vector<NonSgmlRegion>& non_sgml_comment_table() {
  static std::vector<NonSgmlRegion> table;
  return table;
}

void load_non_sgml_comment_table() {
  std::vector<NonSgmlRegion>& table = non_sgml_comment_table();
  if (!table.empty()) return;
  bool read = catch_frame(
      [&] {
        for (int n = 1;; ++n) {
          std::string suffix = std::to_string(n);
          std::string start = getrc_string(("non_SGML_start_comment_" + suffix).c_str(), "").value_or("");
          if (start.empty()) return;
          if (table.size() % 8 == 0) table.reserve(table.size() + 8);
          NonSgmlRegion entry;
          entry.startPattern = start;
          entry.endPattern = getrc_string(("non_SGML_end_comment_" + suffix).c_str(), "").value_or("");
          entry.tag = getrc_string(("non_SGML_tag_" + suffix).c_str(), "").value_or("");
          entry.start = std::make_shared<RegExp>(entry.startPattern.c_str());
          entry.end = std::make_shared<RegExp>(entry.endPattern.c_str());
          entry.start->multi_line = entry.end->multi_line = true;
          table.push_back(std::move(entry));
        }
      },
      [] { set_pending_failure(nullptr); });
  // A table with entries counts as read, so a half-filled one is emptied here; the next call then
  // starts again at 1.
  if (!read) table.clear();
}

bool region_pattern_matches(RegExp& pattern, const char* text) {
  // An empty pattern matches nothing, so an entry without an end pattern opens a region that no
  // comment closes.
  if (!pattern.pattern() || !*pattern.pattern()) return false;
  long start = 0;
  long end = 0;
  return pattern.match(text ? text : "", &start, &end, true, true);
}
