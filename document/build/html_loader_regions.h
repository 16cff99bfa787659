// The non-SGML comment table: pairs of comment patterns that enclose
// regions of an HTML file the editor must not parse, each with the name of
// the processing instruction that keeps the region's text.
//
// Entry n comes from the settings non_SGML_start_comment_n,
// non_SGML_end_comment_n and non_SGML_tag_n (n = 1, 2, ...); reading stops
// at the first n without a start pattern.  The table is read when a parse
// begins while it is empty, and kept for the run once it holds an entry.
// Patterns are regular expressions matched anywhere in a comment's text,
// ignoring case.
#pragma once

#include <memory>
#include <string>
#include <vector>

class RegExp;

struct NonSgmlRegion {
  std::string startPattern;
  std::string endPattern;
  std::string tag;
  std::shared_ptr<RegExp> start;
  std::shared_ptr<RegExp> end;
};

std::vector<NonSgmlRegion>& non_sgml_comment_table();
// Reads the table from the settings while it is empty.
void load_non_sgml_comment_table();
// Whether the pattern matches somewhere in the text.
bool region_pattern_matches(RegExp& pattern, const char* text);
