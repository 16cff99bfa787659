#include "tools/proof/proof_checks.h"

#include <vector>

#include "app/save/validate_command.h"
#include "document/model/document.h"
#include "document/model/extension_sets.h"
#include "proofing/report_figures.h"
#include "proofing/accessibility_check.h"
#include "proofing/install_proofing.h"
#include "views/html/html_view.h"

std::string accessibility_summary(std::unique_ptr<Document> page) {
  HtmlView view;
  view.setDocument(page.release());
  AccessibilityCheck check(view, nullptr);
  check.count();
  return check.summaryText();
}

std::string extensions_used(std::unique_ptr<Document> page) {
  HtmlView view;
  view.setDocument(page.release());
  ExtensionSets* sets = view.extensionSets();
  if (!sets) return "";
  sets->clearUsage();
  ExtensionCountWalker(&view, true).count(*sets);
  std::string out;
  for (ExtensionSets::Kind kind : {ExtensionSets::Kind::Extension, ExtensionSets::Kind::Base})
    for (ExtensionSet* set = sets->firstUsedSet(kind); set; set = sets->nextUsedSet(kind))
      for (const std::string& line : set->reportLines()) out += set->name() + ": " + line + "\n";
  return out;
}

namespace {

std::string listing(const std::vector<ReportFigure>& figures) {
  std::string out;
  for (const ReportFigure& figure : figures) out += std::string(figure.caption) + figure.value + "\n";
  return out;
}

}  // namespace

std::string readability_listing(Document& page) {
  // Syllables through the engine's hyphenation, as in the program.
  install_proofing();
  bool whole = true;
  bool failed = false;
  return listing(readability_figures(page, nullptr, 0, 0, &whole, &failed));
}

std::string statistics_listing(Document& page, const char* path) {
  return listing(statistics_figures(page, path, nullptr));
}
