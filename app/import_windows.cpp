/*
 * Keeps two process-wide lists, display options found by rules object and frames found by window,
 * and builds the window operations on them. A frame must be attached before a window can be shown,
 * because showing a window without an entry does nothing.
 */
#include "app/import_windows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "gui/shell_link.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "views/doc_view.h"
#include "views/document_frame.h"

namespace {

struct SharedOptions {
  CompiledRules* rules;
  std::unique_ptr<DisplayOptions> options;
};

std::vector<SharedOptions>& shared_options() {
  static std::vector<SharedOptions> list;
  return list;
}

struct OwnedFrame {
  const DocumentObject* window;
  std::unique_ptr<DocumentFrame> frame;
};

std::vector<OwnedFrame>& frames() {
  static std::vector<OwnedFrame> list;
  return list;
}

}  // namespace

// Entries hold their options through unique_ptr, so a growing list moves the owners and pointers
// handed out earlier stay valid. An entry whose identity no longer matches stays in the list, and
// the new one is added behind it.
DisplayOptions* shared_display_options(CompiledRules& rules) {
  // The same rules object with the same identity: rules freed and loaded
  // again at the same address carry a new time stamp or checksums.
  for (SharedOptions& entry : shared_options())
    if (entry.rules == &rules && entry.options->rulesMatch(rules.identifier())) return entry.options.get();
  std::unique_ptr<DisplayOptions> options = open_display_options(rules);
  // A null result is not stored, so the next call tries to open the options again.
  if (!options) return nullptr;
  shared_options().push_back({&rules, std::move(options)});
  return shared_options().back().options.get();
}

void forget_shared_display_options() { shared_options().clear(); }

void attach_document_frame(DocView* window) {
  if (!window || window->mainView() || document_frame_of(window)) return;
  if (!shell_link().mdiClient || !shell_link().mdiClient()) return;
  auto frame = std::make_unique<DocumentFrame>(window);
  // A frame that got no handle is destroyed on this return and never enters the list.
  if (!frame->handle()) return;
  frames().push_back({window, std::move(frame)});
}

DocumentFrame* document_frame_of(const DocumentObject* window) {
  for (OwnedFrame& entry : frames())
    if (entry.window == window) return entry.frame.get();
  return nullptr;
}

void show_document_window(DocView* window) {
  DocumentFrame* frame = document_frame_of(window);
  if (!frame) return;
  frame->layoutPanes();
  frame->show(true);
  window->fitFormatWidth();
}

void show_rules_checking(DocView* window, bool on) {
  if (!window) return;
  // The window's own texts: a plain-text window shows none for "off".
  if (on)
    window->showRulesCheckingOn(0);
  else
    window->showRulesCheckingOff(0);
}

void delete_document_window(DocumentObject* window) {
  if (!window) return;
  auto& list = frames();
  auto at = std::find_if(list.begin(), list.end(), [&](const OwnedFrame& entry) { return entry.window == window; });
  if (at != list.end()) {
    // The frame leaves the list before it is destroyed, so a lookup during its destruction finds
    // no entry. The window is deleted last because the frame was built on it.
    std::unique_ptr<DocumentFrame> frame = std::move(at->frame);
    list.erase(at);
    frame.reset();
  }
  if (active_document() == window) set_active_document(nullptr);
  delete window;
}
