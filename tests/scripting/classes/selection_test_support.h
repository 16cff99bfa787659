// What the selection and tree-walker tests share: script variables bound
// to native selections, a script file's output, and elements found by
// name in a window's document.
#pragma once

#include <string>

struct Cell;
class DocNode;
class DocView;

namespace selection_test {

extern const std::string kFixtures;

// Keeps a twin reachable from a script variable, as a script would.
void keep(const char* name, Cell* twin);
bool kept_deleted(const char* name);

// The script's output, read from the standard output it writes to; a
// script ended by an error says so on a last line.
std::string output_of_script(const std::string& path);

// The first element of that name in the window's document, or the
// deepest one.
DocNode* element_named(DocView* window, const char* name, bool deepest = false);

}  // namespace selection_test
