// The search walker of each kind a find command or a tool names: sgml,
// text, regexp, *old-style-text* and *old-style-regexp*.  The regexp and
// sgml kinds take pattern matching on or off (on is their default); an
// unknown kind gives null.
#pragma once

#include <memory>
#include <string_view>

class Document;
class SearchWalker;

std::unique_ptr<SearchWalker> make_search_walker_of_kind(std::string_view kind, Document* document,
                                                         bool patternMatching = true);
