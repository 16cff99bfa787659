/*
 * Runs the proofing checks over a page and turns their results into plain text. The accessibility,
 * extension and spelling checks take the page over and put it in an HtmlView that lives only for
 * the call, while the two figure listings borrow the document and leave it with the caller.
 * Spelling also depends on process-wide set-up, which is started and shut down around the walk.
 */
#include "tools/proof/proof_checks.h"

#include <string>
#include <vector>

#include "app/save/validate_command.h"
#include "document/model/document.h"
#include "document/model/extension_sets.h"
#include "proofing/report_figures.h"
#include "proofing/accessibility_check.h"
#include "app/settings/app_settings.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/install_proofing.h"
#include "proofing/spell_walker.h"
#include "proofing/spelling_setup.h"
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
  // Usage left by an earlier count is cleared first, so the sets walked below reflect this page
  // alone.
  sets->clearUsage();
  ExtensionCountWalker(&view, true).count(*sets);
  std::string out;
  for (ExtensionSets::Kind kind : {ExtensionSets::Kind::Extension, ExtensionSets::Kind::Base})
    for (ExtensionSet* set = sets->firstUsedSet(kind); set; set = sets->nextUsedSet(kind))
      for (const std::string& line : set->reportLines()) out += set->name() + ": " + line + "\n";
  return out;
}

namespace {

// Collects child indexes from the node up to the root, which adds none itself, then writes them in
// reverse. Child 0 of the root's child 2 gives the steps 0, 2 and so the path "/2/0"; the root or
// a null node gives "/".
std::string node_path(const DocNode* node) {
  std::vector<std::string> steps;
  for (; node && node->parent(); node = node->parent()) steps.push_back(std::to_string(node->index()));
  if (steps.empty()) return "/";
  std::string path;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) path.append("/").append(*step);
  return path;
}

std::string listing(const std::vector<ReportFigure>& figures) {
  std::string out;
  for (const ReportFigure& figure : figures) out += std::string(figure.caption) + figure.value + "\n";
  return out;
}

}  // namespace

bool spelling_listing(std::unique_ptr<Document> page, std::string& out) {
  read_spelling_settings();
  setUpSpelling();
  if (!isSpellingAvailable()) {
    out = "unable to find or access system dictionaries in " +
          std::string(setting_text(app_settings().system_dict_path));
    shutDownSpelling();
    return false;
  }
  bool ok = true;
  {
    // The inner block destroys the walker and the view before spelling is shut down.
    HtmlView view;
    view.setDocument(page.release());
    SpellWalker walker(view);
    // A failure during the walk lands in the second function: lines already found stay in `out`,
    // and the first line of the message follows them.
    catch_frame(
        [&] {
          while (walker.findNext()) {
            const auto* text = static_cast<const TextNode*>(walker.node());
            const std::string word(text->text().data() + walker.start(), walker.end() - walker.start());
            out.append(word).append("\t").append(node_path(walker.node())).append("\t");
            out.append(std::to_string(walker.start())).append("\n");
            // Accepting the word here keeps its later copies from being listed again.
            SpellWalker::addSessionWord(word.c_str());
          }
        },
        [&] {
          out += current_failure()->messageLines()[0];
          ok = false;
          set_pending_failure(nullptr);
        });
  }
  shutDownSpelling();
  return ok;
}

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
