// The search walker a find or replace command works with, built from the
// command's script arguments or from the Find and Replace dialog (dialog 7),
// and the script form that rebuilds a walker.
//
// Script forms of a find command:
//   (find KIND TEXT [((OPTION VALUE) ...)])
// KIND is sgml, text, regexp, *old-style-text* or *old-style-regexp*; TEXT
// a string or the symbol selection (the selection is the template); the
// options case, wrap, words and backwards take on or off, find-in a string.
// find-and-replace (137) and find-next (140) also take one list: a find
// string, a Find In string, then the symbols wordson ... patternsoff.
//
// Argument errors raise the script error INVARGS with the offending
// object; a Find In text that does not parse, a Find text that does not
// compile and an empty selection cancel the command (the silent cancel
// failure).  With no catch frame armed both return null with the failure
// pending.  The walker belongs to the caller.
#pragma once

#include <memory>
#include <string>

class ArgCursor;
class CommandRequest;
class FindReplaceDialog;
class RulesCheckedView;
class SearchWalker;

std::unique_ptr<SearchWalker> makeSearchWalker(const CommandRequest& request, RulesCheckedView& view);

// set-find-options (361): one list of a find string, a replace string, a
// Find In string and option symbols, put into the dialog.
void applySearchArgumentsToDialog(FindReplaceDialog& dialog, ArgCursor& cursor);

// The walker's settings as the arguments of a find command:
// KIND "TEXT" ((case on) (words off) (wrap on) (backwards off) (find-in "")).
std::string searchSettingsForm(const SearchWalker& walker);
