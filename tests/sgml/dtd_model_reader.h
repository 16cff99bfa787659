// A small, naive reader of the ELEMENT declarations of a DTD on disk, for
// tests and benchmarks that feed real model groups to the model compiler
// before the markup declaration parser exists.
//
// It expands parameter entities (the first definition wins, external ones
// are read relative to the including file's folder and skipped when
// absent), honours INCLUDE and IGNORE marked sections, drops comments, and
// answers each ELEMENT declaration split into its parts.  It checks
// nothing: malformed input gives odd models, never a failure.
#pragma once

#include <string>
#include <vector>

struct DtdElementModel {
  std::vector<std::string> names;
  std::string minimisation;  // "--", "-O", "OO", "O-" or "" when absent
  std::string content;       // "(...)" with its occurrence, or a keyword
  std::string exclusions;    // "(...)" or ""
  std::string inclusions;
};

std::vector<DtdElementModel> readDtdElementModels(const std::string& path);

// Declares the elements of `models` in the parser's rule tables and
// compiles their model groups and exceptions; answers how many models were
// compiled.  The parser must have been reset with a declaration installed.
int compileDtdModels(const std::vector<DtdElementModel>& models);
