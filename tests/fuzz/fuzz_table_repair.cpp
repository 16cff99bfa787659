// Fuzzes the repair of the tables of an imported HTML page: the page is
// read with the product's rules into a document window that has the
// table editor's element sets, its tables are repaired as an opening
// window repairs them, and each table that then validates is made
// graphical.  Whatever the page, the repair ends, the tree passes its
// check, and a table made graphical validates again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/tree_check.h"
#include "features/tables/graphical_table.h"
#include "features/tables/install_table_editor.h"
#include "features/tables/table_repair.h"
#include "libnvlocal/catch_frame.h"
#include "tests/fuzz/product_rules_host.h"
#include "views/docwindow/doc_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    install_table_conversion();
    return fuzz_host::startWithProductRules();
  }();
  if (!ready) return 0;
  std::string page(reinterpret_cast<const char*>(data), size);
  auto* document = new Document();
  bool built = catch_frame(
      [&] {
        DocumentTarget target(*document);
        HtmlLoader loader(nullptr);
        loader.setQuiet(true);
        loader.parseText(target, page.data(), static_cast<std::int32_t>(page.size()));
      },
      [] { set_pending_failure(nullptr); });
  if (!built || !document->rules()) {
    delete document;
    return 0;
  }
  DocView window(document, nullptr);
  catch_frame([&] { repairDocumentTables(window); }, [] { set_pending_failure(nullptr); });
  if (!check_tree(document->root()).empty()) std::abort();
  std::vector<DocNode*> tables;
  for (DocNode* n = document->root(); n; n = n->nextInTree())
    if (window.isTableElement(n)) tables.push_back(n);
  for (DocNode* table : tables) {
    if (!GraphicalTable(&window, table).validate(false)) continue;
    catch_frame([&] { window.formatTableAtSelection(table, nullptr, true); }, [] { set_pending_failure(nullptr); });
    if (!check_tree(document->root()).empty()) std::abort();
  }
  for (DocNode* n = document->root(); n; n = n->nextInTree())
    if (n->nodeKind() == NodeKind::TablePart && window.isTableElement(n) && !GraphicalTable(&window, n).validate(false))
      std::abort();
  return 0;
}
