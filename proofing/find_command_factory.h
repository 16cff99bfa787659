// The find and replace group's commands, once the dialog-only requests are
// answered (find_dialog_request.h): the checks of the Find and Replace
// dialog's texts, the refusals of read-only selections and plain text
// documents, the rules questions, then the command of the number.
//
// Requests not from a script are checked against the dialog first: with
// neither a Find nor a Find In text, find-selection beeps and the others
// report "Neither the Find string nor the Find In string has been
// specified."; a Find In text that does not parse and a Find text that does
// not compile report their errors.  The replace commands also parse the
// Replace text: a start tag or an entity reference turns them into the
// element and entity forms.  Every refusal is the silent cancel after its
// report; a request from a script reports nothing.
#pragma once

struct DispatchCall;
class EditCommand;

EditCommand* find_command_for(DispatchCall& call);
