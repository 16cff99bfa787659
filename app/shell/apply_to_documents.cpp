/*
 * Carries a changed setting into the document windows that are already open. The apply operations
 * hand a small action to each_document_window, which walks the application's list and passes on
 * the windows that are ready for it. The table operation stops before the walk when the definition
 * is not new, and the rules-checking one refreshes the active window's commands after it. The font
 * lookup touches no window and just answers face numbers.
 */
#include "app/shell/apply_to_documents.h"

#include <string>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/rc_lookup.h"
#include "styles/font_cache.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"

void each_document_window(const std::function<void(DocView&)>& action) {
  GeneralApplication* application = the_application();
  if (!application) return;
  DocumentList& list = application->documents();
  // The count is read again on each pass, so an action must not add or remove documents: a removal
  // could make the walk skip a window.
  for (uint16_t i = 0; i < list.count(); ++i) {
    auto* window = dynamic_cast<DocView*>(list.at(i));
    if (window && window->currentView() && window->document()) action(*window);
  }
}

namespace {

uint16_t face_of(FontCache& cache, const char* setting) {
  // Arial serves twice: as the reader's default and when the answer holds no value.
  std::string name = getrc_string(setting, "Arial").value_or("Arial");
  uint16_t face = cache.faceIndex(name.c_str());
  return face == 0xFFFF ? static_cast<uint16_t>(cache.defaultFace()) : face;
}

}  // namespace

void apply_to_documents_table_definition(const SgmlApplication::DoctypeRecord& record) {
  auto* application = dynamic_cast<SgmlApplication*>(the_application());
  // The record is kept even when no window can use it yet; a false answer ends here, so a known
  // definition is not registered twice.
  if (!application || !application->addDoctypeRecord(record)) return;
  auto make = doc_view_table_hooks().makeSet;
  if (!make) return;
  each_document_window([&](DocView& window) {
    if (TableElementSet* set = make(*window.document(), record)) window.registerTableSet(set);
  });
}

void apply_to_documents_view_option(bool on) {
  each_document_window([on](DocView& window) { window.applyViewOption(on); });
}

void apply_to_documents_inline_images(bool show) {
  each_document_window([&](DocView& window) {
    auto* html = dynamic_cast<HtmlView*>(&window);
    if (!html) return;
    html->setShowInlineImages(show);
    if (show)
      html->reloadAllImages();
    else
      html->refreshImageBoxes();
  });
}

void apply_to_documents_wrap_width() {
  each_document_window([](DocView& window) { window.updateWrapWidth(); });
}

void apply_to_documents_reformat() {
  each_document_window([](DocView& window) {
    window.beginUpdate();
    window.reformatAll();
    window.endUpdate(true);
    window.reselect();
  });
}

void apply_to_documents_refresh() {
  each_document_window([](DocView& window) { window.refreshViews(); });
}

void apply_to_documents_tag_colors() {
  each_document_window([](DocView& window) {
    for (ViewWindow* view : window.views())
      if (auto* pane = dynamic_cast<DocPaneWindow*>(view)) pane->loadTagColors();
  });
}

void apply_to_documents_rules_checking() {
  const bool alwaysOff = app_settings().rules_checking_always_off;
  each_document_window([&](DocView& window) {
    if (!window.hasRules()) return;
    RulesChecker& checker = window.document()->rulesChecker();
    // Equal flags mean disagreement: checking on (true) with always-off (true) must go off, and
    // false with false must come on. Unequal flags need no toggle.
    if (checker.checking() != alwaysOff) return;
    if (!checker.checking()) {
      // Checking comes on only over a valid document.
      checker.setSelection(window.document()->root(), 0, 0);
      // A true answer leaves checking off in this window; the return ends just this action, and
      // the walk goes on to the next window.
      if (validate_document(checker, true)) return;
    }
    window.toggleRulesChecking();
  });
  if (auto* active = dynamic_cast<DocView*>(active_document())) {
    active->updateCommandStates();
    active->applyToolbarStates();
  }
}

TagFontFaces apply_tag_fonts() {
  FontCache* cache = font_cache();
  if (!cache) return {0, 0};
  return {face_of(*cache, "tag_font_name"), face_of(*cache, "entity_font_name")};
}
