/*
 * Connects the find, spelling, thesaurus and accessibility code to the hook tables and the dialog
 * registry that other layers call through. Most of the small functions are adapters: when called,
 * they look up the find dialog or the active window afresh and give a neutral answer when there is
 * none. Nothing is cached between calls, so windows and dialogs may come and go after the
 * installation.
 */
#include "proofing/install_proofing.h"

#include <string>

#include "app/preferences/apply_preferences.h"
#include "app/program/editor_application.h"
#include "app/settings/app_settings.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/services/commands_services.h"
#include "commands/caret/word_char_test.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/text_tokenizer.h"
#include "document/editing/document_services.h"
#include "document/search/search_walker.h"
#include "gui/toolkit/shell_link.h"
#include "features/images/accessibility_prompts.h"
#include "proofing/accessibility_check.h"
#include "proofing/edit_dictionary_dialog.h"
#include "proofing/find_dialog_request.h"
#include "proofing/document_statistics_dialog.h"
#include "proofing/proofing_slot.h"
#include "proofing/readability_dialog.h"
#include "proofing/readability_syllables.h"
#include "proofing/report_commands.h"
#include "proofing/spelling_setup.h"
#include "proofing/thesaurus_dialog.h"
#include "proofing/word_check_dialogs.h"
#include "views/docwindow/doc_view.h"

namespace {

// Gives the address of the setting rather than its value, so the reading and the writing hook
// share one mapping. Both dereference the result at once, so a new FindOption needs its own case
// here.
bool* option_field(FindOption option) {
  AppSettings& s = app_settings();
  switch (option) {
    case FindOption::WholeWords: return &s.find_whole_words;
    case FindOption::MatchCase: return &s.find_case_sensitive;
    case FindOption::Backwards: return &s.find_backward;
    case FindOption::Wrap: return &s.find_wrap;
    case FindOption::Patterns: return &s.find_patterns;
  }
  return nullptr;
}

// The static string keeps the dialog's text alive after the return; the next call for the Find
// source overwrites it, so a caller that needs the text longer must copy it. Null means that there
// is no dialog or that the source is not known here.
const char* find_replacement_text(ReplacementSource source) {
  static std::string text;
  if (source == ReplacementSource::Spelling || source == ReplacementSource::StopWords ||
      source == ReplacementSource::Thesaurus)
    return word_check_replacement_text(source);
  if (source != ReplacementSource::Find) return nullptr;
  FindReplaceDialog* dialog = existing_find_replace_dialog();
  if (!dialog) return nullptr;
  text = dialog->replaceText();
  return text.c_str();
}

// Looks only for a dialog that already exists, since without one there is no status to clear.
void clear_find_status() {
  if (FindReplaceDialog* dialog = existing_find_replace_dialog()) dialog->setStatusText("");
}

void replacement_not_allowed() {
  if (FindReplaceDialog* dialog = find_replace_dialog()) dialog->reportReplacementNotAllowed();
}

void replace_error(const char* message, long) {
  if (FindReplaceDialog* dialog = find_replace_dialog()) dialog->reportReplaceError(message);
}

// The caret's word moves ask the application's tokenizer, or one of their
// own where no application runs (the tools).
bool tokenizer_word_char(const char* start, const char* p) {
  // Built once, at the first call, and used whenever the application has no tokenizer to offer.
  static const TextTokenizer fallback;
  const TextTokenizer* tokenizer = application_text_tokenizer();
  return (tokenizer ? *tokenizer : fallback).isWordCharAt(start, p);
}

// The active window's current search walker, or null (the walker a window
// makes for itself searches for nothing).
SearchWalker* active_find_walker() {
  // A dynamic_cast of null gives null, so having no active window ends the same way as having one
  // that is not a DocView.
  auto* view = dynamic_cast<DocView*>(active_document_window());
  return view ? dynamic_cast<SearchWalker*>(view->findWalker()) : nullptr;
}

// The replacement for the match of the window's own search.
bool walker_replacement(RulesCheckedView* view, const char* text, std::string& out) {
  // With another kind of view or walker the result is false and the output string is left
  // untouched.
  auto* window = dynamic_cast<DocView*>(view);
  auto* walker = window ? dynamic_cast<SearchWalker*>(window->findWalker()) : nullptr;
  return walker && walker->replacementFor(text, out);
}

}  // namespace

void install_proofing() {
  // Each factory ignores the number it is passed, because it is registered for a single dialog and
  // needs only the parent window.
  register_dialog_factory(dlg::kElementList, [](int, win::HWND parent) { return new_find_and_replace_dialog(parent); });
  register_dialog_factory(dlg::kFind, [](int, win::HWND parent) { return new_find_dialog(parent); });
  register_dialog_factory(dlg::kDocumentStatistics,
                          [](int, win::HWND parent) { return new_document_statistics_dialog(parent); });
  register_dialog_factory(dlg::kReadability, [](int, win::HWND parent) { return new_readability_dialog(parent); });
  register_dialog_factory(dlg::kFindAndReplace, [](int, win::HWND parent) { return new_find_replace_form_dialog(parent); });
  CommandsServices& commands = commands_services();
  commands.dispatcher.find = find_dialog_request;
  commands.editing.replacementText = find_replacement_text;
  commands.editing.clearFindStatus = clear_find_status;
  commands.editing.hasFindWalker = [] { return active_find_walker() != nullptr; };
  // False means either a forward walker or no walker at all; hasFindWalker tells the two apart.
  commands.editing.findWalkerBackward = [] {
    SearchWalker* walker = active_find_walker();
    return walker && !walker->searchesForward();
  };
  commands.editing.walkerReplacement = walker_replacement;
  commands.window.reportReplacementNotAllowed = replacement_not_allowed;
  commands.window.reportReplaceError = replace_error;
  // Both hooks go through option_field, so a box changed in the dialog and the setting read later
  // are the same bool.
  find_option_store().current = [](FindOption option) { return *option_field(option); };
  find_option_store().changed = [](FindOption option, bool on) { *option_field(option) = on; };
  word_char_test() = tokenizer_word_char;
  // The check object is a temporary that lives only until run returns. The stop hook below has no
  // object to reach, so it calls a static function.
  html_command_entries().accessibilityCheck = [](HtmlView& view, DocNode* from) {
    AccessibilityCheck(view, from).run();
  };
  accessibility_check_hooks().stopCheck = [] { AccessibilityCheck::stop(); };
  shell_link().warnInaccessibleElement = accessibility_insertion_warning;
  install_spelling_commands();
  register_word_check_dialogs();
  document_services().proofing.syllableBreaks = engine_syllable_breaks;
  register_thesaurus_dialog();
  register_edit_dictionary_dialog();
  // These are stored, not called: installing the hooks does not itself set up or shut down
  // spelling.
  spelling_hooks().setUp = setUpSpelling;
  spelling_hooks().shutDown = shutDownSpelling;
  preference_hooks().loadUserDictionary = loadUserDictionarySetting;
}
