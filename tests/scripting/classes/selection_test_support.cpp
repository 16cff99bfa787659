/*
 * Gives tests the means to put native selections where a script can name them, run a script file
 * and read back what it printed. A test finds nodes with element_named, binds the twins of its
 * selections with keep, then passes output_of_script a file that uses those names.
 */
#include "selection_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libpsi/cell.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "qv_test_paths.h"
#include "scripting/script_selection.h"
#include "views/docwindow/doc_view.h"

namespace selection_test {

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/scripting/";

void keep(const char* name, Cell* twin) { set_symbol_value(intern(name), twin); }
bool kept_deleted(const char* name) { return is_deleted_object(symbol_value(intern(name))); }

std::string output_of_script(const std::string& path) {
  testing::internal::CaptureStdout();
  Cell* value = psi_load(path.c_str(), false);
  gc_prot_reset();
  // The flush has to come before the capture ends, or text still in the C buffer would be missing.
  std::fflush(stdout);
  std::string output = testing::internal::GetCapturedStdout();
  return value == BAD ? output + "(script ended by an error)\n" : output;
}

DocNode* element_named(DocView* window, const char* name, bool deepest) {
  DocNode* root = window->documentRoot();
  DocNode* found = nullptr;
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    if (!n->isElement() || std::string(selection_node_name(n)) != name) continue;
    if (!deepest) return n;
    // Only a strictly deeper match replaces the earlier one, so of equally deep elements the first
    // met wins.
    if (!found || n->depth() > found->depth()) found = n;
  }
  return found;
}

}  // namespace selection_test
