// What the editing commands read from the dialogs and tools of the layers
// above: the marked-section dialog, the find, spelling, stop-word and
// thesaurus dialogs and the find walker, the application's clipboard
// (clipboard_store.h) and its parse-into operation, and the objects of a
// drop.
//
// The layers above fill editing_services() when they start.  A text a
// command needs from a dialog that is not there refuses the command with
// the silent cancel failure.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/dialog_choices.h"

class ClipboardStore;
class DocLocation;
class Document;
class RulesCheckedView;

// Where a replacement text comes from.
enum class ReplacementSource { Find, Spelling, StopWords, Thesaurus };

struct EditingServices {
  // The replacement field of a dialog; null when the dialog is not there.
  const char* (*replacementText)(ReplacementSource source) = nullptr;
  // The current find walker: whether there is one, whether it searches
  // backwards, and its replacement operation (true with a new text in
  // `out`, false when the text stays).
  bool (*hasFindWalker)() = nullptr;
  bool (*findWalkerBackward)() = nullptr;
  // The replacement asks the search walker of the command's own window.
  bool (*walkerReplacement)(RulesCheckedView* view, const char* text, std::string& out) = nullptr;
  // Clears the find dialog's status text.
  void (*clearFindStatus)() = nullptr;
  // After replace-misspelled-text (331) or replace-stop-text (333) is undone
  // or redone: the spelling or stop-word walker moves to the selection and
  // on to the next word it rejects, and its dialog shows it (undo) or checks
  // on (redo).
  void (*proofingFollows)(int16_t command, const DocLocation& selection, bool undoing) = nullptr;
  // The application's clipboard, which cut and copy trade documents with;
  // null: there is none and they refuse.
  ClipboardStore* clipboard = nullptr;
  // The application's clipboard document for a document's rules (the flag
  // keeps the white space of imported text); null when there is none.
  Document* (*clipboardDocument)(Document* forDocument, bool keepWhiteSpace) = nullptr;
  // The clipboard as text: markup for a document with rules, its plain
  // text otherwise.
  bool (*clipboardText)(Document* forDocument, std::string& out) = nullptr;
  // Parses markup text into a fragment with its rules (the flag keeps its
  // white space); false when the parse failed.  Quiet: the parser shows no
  // alerts of its own, the caller reports.  Default: the fragment's own
  // parse.
  bool (*parseInto)(Document* fragment, const char* text, bool keepWhiteSpace, bool quiet) = nullptr;
  // Hands over what a drop brings (a fragment document and the drop's
  // place, both owned by the caller from now on) and forgets it; false
  // when nothing was dropped.
  bool (*takeDropObjects)(Document** fragment, DocLocation** place) = nullptr;
};

EditingServices& editing_services();
