// The find group of the document window's dispatcher: a find-and-replace
// (137) or find-next (140) request without arguments takes the selection
// into the Find and Replace dialog (dialog 7) and shows it, answering the
// handled marker.  A find-next with something to search for, and every
// other request of the group, go to their commands
// (find_command_factory.h).  set-find-options (361) with script arguments sets the dialog's texts and boxes
// (applySearchArgumentsToDialog); without them it is refused.
#pragma once

struct DispatchCall;
class EditCommand;
class FindReplaceDialog;

EditCommand* find_dialog_request(DispatchCall& call);

// Dialog 7 of the registry, made when needed (dialog 44 while it exists);
// null when it cannot be made.
FindReplaceDialog* find_replace_dialog();
// Dialog 7 when it was made; null otherwise.
FindReplaceDialog* existing_find_replace_dialog();
