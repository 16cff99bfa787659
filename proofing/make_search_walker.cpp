/*
 * Builds a configured search walker from one of three sources: a script's kind and option lists, a
 * single list of strings and symbols, or the Find and Replace dialog. The last two meet in
 * old_style, while the first can make any registered kind. Each path reads its input in full,
 * applies the settings and the Find In text, then the search text, and finally places the walker
 * at the view's selection. The same option symbols can also be written into the dialog, and a
 * finished walker can be turned back into script text.
 */
#include "proofing/make_search_walker.h"

#include <cstring>
#include <optional>

#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "document/search/old_style_search_walker.h"
#include "document/search/search_walker_kinds.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "proofing/find_dialog_request.h"

namespace {

bool is(const Cell* symbol, const char* name) { return std::strcmp(symbol_name(symbol), name) == 0; }

// Returns a null walker so that a failing path can raise and leave in one statement, also when the
// raise itself returns.
std::unique_ptr<SearchWalker> cancel() {
  raise_failure(&cancel_failure());
  return nullptr;
}

// The settings of the script form, applied once the walker exists.
struct ScriptOptions {
  // An empty optional stands for an option the script did not mention, which is different from one
  // set to off.
  std::optional<bool> caseSensitive;
  std::optional<bool> wrap;
  std::optional<bool> words;
  std::optional<bool> backwards;
  std::optional<std::string> findIn;
};

// The on/off value of an option; nullopt after an INVARGS raise.
std::optional<bool> on_off(ArgCursor& cursor) {
  Cell* value = cursor.getSymbol();
  if (!value) return std::nullopt;
  if (is(value, "on")) return true;
  if (is(value, "off")) return false;
  cursor.invalid(value);
  return std::nullopt;
}

// Reads one (NAME VALUE) pair. A repeated option overwrites the earlier one, so after (case on)
// (case off) the search ignores case.
bool read_option(ArgCursor& cursor, ScriptOptions& options) {
  if (!cursor.peekIsList()) {
    cursor.invalid(cursor.next());
    return false;
  }
  cursor.enterList();
  Cell* name = cursor.getSymbol();
  if (!name) return false;
  if (is(name, "find-in")) {
    const char* text = cursor.getString();
    if (!text) return false;
    options.findIn = text;
  } else {
    // Picking the target field first lets one on_off call serve all four switches; find-in is
    // handled apart because it takes a string.
    std::optional<bool>* field = is(name, "case")        ? &options.caseSensitive
                                 : is(name, "wrap")      ? &options.wrap
                                 : is(name, "words")     ? &options.words
                                 : is(name, "backwards") ? &options.backwards
                                                         : nullptr;
    if (!field) {
      cursor.invalid(name);
      return false;
    }
    *field = on_off(cursor);
    // This tests whether the optional is filled, not the bool inside it: "off" is a filled false
    // and passes, while an empty one means that on_off has failed.
    if (!*field) return false;
  }
  cursor.finish();
  cursor.leaveList();
  return true;
}

// Both builders call this last, when no setting is left that could cancel the search.
void take_selection_place(SearchWalker& walker, RulesCheckedView& view) {
  const DocLocation& selection = view.selection();
  walker.set(selection.start(), selection.end(), selection.node());
}

// Handles KIND, then a string or the symbol selection, then an optional list of options. The
// options are gathered before any is applied, and an early return frees the half-made walker
// through its unique_ptr.
std::unique_ptr<SearchWalker> from_script(ArgCursor& cursor, RulesCheckedView& view) {
  Cell* kind = cursor.getSymbol();
  if (!kind) return nullptr;
  // The walker is made before the rest is read, so an unknown kind is reported with its own
  // symbol.
  std::unique_ptr<SearchWalker> walker = make_search_walker_of_kind(symbol_name(kind), view.document());
  if (!walker) {
    cursor.invalid(kind);
    return nullptr;
  }
  bool useSelection = false;
  std::string text;
  if (cursor.peekIsSymbol()) {
    Cell* symbol = cursor.getSymbol();
    if (!is(symbol, "selection")) {
      cursor.invalid(symbol);
      return nullptr;
    }
    useSelection = true;
  } else {
    const char* string = cursor.getString();
    if (!string) return nullptr;
    text = string;
  }
  ScriptOptions options;
  if (!cursor.atEnd()) {
    if (!cursor.peekIsList()) {
      cursor.invalid(cursor.next());
      return nullptr;
    }
    cursor.enterList();
    while (!cursor.atEnd())
      if (!read_option(cursor, options)) return nullptr;
    cursor.leaveList();
  }
  cursor.finish();
  // Each condition asks whether the option was given: (case off) still calls
  // setCaseSensitive(false), while an absent option leaves the walker as it was made.
  if (options.caseSensitive) walker->setCaseSensitive(*options.caseSensitive);
  if (options.wrap) walker->setWrap(*options.wrap);
  if (options.words) walker->setWholeWords(*options.words);
  // The script speaks of backwards and the walker of forward, so the value is inverted: (backwards
  // on) becomes setForward(false).
  if (options.backwards) walker->setForward(!*options.backwards);
  if (options.findIn && !walker->setFindInText(options.findIn->c_str())) return cancel();
  // With the selection as template, the text string was never filled and is not used.
  if (useSelection ? !walker->useSelectionAsTemplate(view.selection()) : !walker->setFindText(text.c_str()))
    return cancel();
  take_selection_place(*walker, view);
  return walker;
}

// The option symbols of the list forms; false after an INVARGS raise.
struct DialogOptions {
  // These defaults matter to the list form, where a list without symbols searches forward and
  // wraps. The dialog paths overwrite all five before use.
  bool words = false;
  bool caseSensitive = false;
  bool backwards = false;
  bool wrap = true;
  bool patterns = false;
};

// Symbols are applied in order on top of the values passed in, so the last of a pair wins: wrapoff
// followed by wrapon leaves wrap true. Fields that no symbol names keep what the caller put there.
bool read_option_symbols(ArgCursor& cursor, DialogOptions& options) {
  while (!cursor.atEnd()) {
    Cell* symbol = cursor.getSymbol();
    if (!symbol) return false;
    struct Entry {
      const char* name;
      // The member pointer lets one table row name both the field and the value, so a new symbol
      // needs only a new row.
      bool DialogOptions::*field;
      bool value;
    };
    static const Entry entries[] = {
        {"wordson", &DialogOptions::words, true},        {"wordsoff", &DialogOptions::words, false},
        {"caseon", &DialogOptions::caseSensitive, true}, {"caseoff", &DialogOptions::caseSensitive, false},
        {"forward", &DialogOptions::backwards, false},   {"backward", &DialogOptions::backwards, true},
        {"wrapon", &DialogOptions::wrap, true},          {"wrapoff", &DialogOptions::wrap, false},
        {"patternson", &DialogOptions::patterns, true},  {"patternsoff", &DialogOptions::patterns, false},
    };
    const Entry* found = nullptr;
    for (const Entry& e : entries)
      if (is(symbol, e.name)) found = &e;
    if (!found) {
      cursor.invalid(symbol);
      return false;
    }
    options.*(found->field) = found->value;
  }
  return true;
}

// Pattern matching is chosen in the constructor; the other options go through setters. Find In
// comes before the find text in the parameters, and as both are plain strings a swapped call would
// still compile.
std::unique_ptr<SearchWalker> old_style(RulesCheckedView& view, const DialogOptions& options,
                                        const std::string& findIn, const std::string& text) {
  auto walker = std::make_unique<OldStyleSearchWalker>(view.document(), options.patterns);
  walker->setWrap(options.wrap);
  walker->setCaseSensitive(options.caseSensitive);
  walker->setWholeWords(options.words);
  walker->setForward(!options.backwards);
  if (!walker->setFindInText(findIn.c_str())) return cancel();
  if (!walker->setFindText(text.c_str())) return cancel();
  take_selection_place(*walker, view);
  return walker;
}

// The list gives the find string first and the Find In string second, the reverse of the order
// old_style takes them in. Each is copied before the cursor reads on.
std::unique_ptr<SearchWalker> from_list(ArgCursor& cursor, RulesCheckedView& view) {
  cursor.enterList();
  const char* text = cursor.getString();
  if (!text) return nullptr;
  const std::string find = text;
  const char* in = cursor.getString();
  if (!in) return nullptr;
  const std::string findIn = in;
  DialogOptions options;
  if (!read_option_symbols(cursor, options)) return nullptr;
  cursor.leaveList();
  cursor.finish();
  return old_style(view, options, findIn, find);
}

// Find-selection still uses the dialog's Find In text and its other options; only the search text
// and pattern matching are replaced.
std::unique_ptr<SearchWalker> from_dialog(int16_t number, RulesCheckedView& view) {
  FindReplaceDialog* dialog = find_replace_dialog();
  if (!dialog) return cancel();
  DialogOptions options;
  options.wrap = dialog->isWrap();
  options.caseSensitive = dialog->isMatchCase();
  options.words = dialog->isWholeWords();
  options.backwards = dialog->isBackwards();
  options.patterns = dialog->isPatternMatching();
  std::string text = dialog->findText();
  if (number == cmd::kFindSelection) {
    // The selection's own text, matched as it is.
    options.patterns = false;
    const DocLocation& selection = view.selection();
    // A selection whose node is missing or holds no text has nothing to search for.
    if (!selection.node() || !selection.node()->hasText()) return cancel();
    text = node_text_between(selection.node(), selection.start(), selection.end());
  }
  return old_style(view, options, dialog->findInText(), text);
}

}  // namespace

// The shape of the first argument picks the builder: a symbol, as in (find text "abc"), goes to
// from_script, and a list goes to from_list for the two commands that accept one. No arguments, or
// a list given to another command, leads to the dialog.
std::unique_ptr<SearchWalker> makeSearchWalker(const CommandRequest& request, RulesCheckedView& view) {
  if (!view.document()) return cancel();
  const int16_t number = request.commandNumber();
  ArgCursor* cursor = request.argCursor();
  const bool listForm = number == cmd::kFindAndReplace || number == cmd::kFindNext;
  if (cursor && !cursor->atEnd()) {
    if (!cursor->peekIsList()) return from_script(*cursor, view);
    if (listForm) return from_list(*cursor, view);
  }
  return from_dialog(number, view);
}

// Everything is read before the dialog is touched, so a wrong symbol leaves all its fields
// unchanged. Unlike from_list, the list has three strings, with the replacement between the find
// and Find In texts.
void applySearchArgumentsToDialog(FindReplaceDialog& dialog, ArgCursor& cursor) {
  if (!cursor.peekIsList()) {
    cursor.invalid(cursor.next());
    return;
  }
  cursor.enterList();
  const char* find = cursor.getString();
  if (!find) return;
  const std::string findText = find;
  const char* replace = cursor.getString();
  if (!replace) return;
  const std::string replaceText = replace;
  const char* in = cursor.getString();
  if (!in) return;
  const std::string findIn = in;
  DialogOptions options;
  // Starting from the current boxes means that an option the list does not name stays as the user
  // left it.
  options.wrap = dialog.isWrap();
  options.words = dialog.isWholeWords();
  options.caseSensitive = dialog.isMatchCase();
  options.backwards = dialog.isBackwards();
  options.patterns = dialog.isPatternMatching();
  if (!read_option_symbols(cursor, options)) return;
  cursor.leaveList();
  cursor.finish();
  dialog.setFindText(findText.c_str());
  dialog.setReplaceText(replaceText.c_str());
  dialog.setFindInText(findIn.c_str());
  dialog.setWholeWords(options.words);
  dialog.setMatchCase(options.caseSensitive);
  dialog.setBackwards(options.backwards);
  dialog.setWrap(options.wrap);
  dialog.setPatternMatching(options.patterns);
  dialog.update(1);
}

// Writes the form that from_script reads, with all five options spelled out so that the result
// does not depend on a new walker's defaults.
std::string searchSettingsForm(const SearchWalker& walker) {
  auto onOff = [](bool on) { return on ? "on" : "off"; };
  auto quoted = [](const char* text) {
    // Inside a script string a quote and a backslash are escaped.
    std::string out;
    // A null text is written as an empty string; a"b comes out as a\"b.
    for (const char* p = text ? text : ""; *p; ++p) {
      if (*p == '"' || *p == '\\') out.push_back('\\');
      out.push_back(*p);
    }
    return out;
  };
  return std::string(walker.kindName()) + " \"" + quoted(walker.findText()) + "\" ((case " +
         onOff(walker.caseSensitive()) + ") (words " + onOff(walker.wholeWords()) + ") (wrap " +
         onOff(walker.wrap()) + ") (backwards " + onOff(!walker.forward()) + ") (find-in \"" +
         quoted(walker.findInText()) + "\"))";
}
