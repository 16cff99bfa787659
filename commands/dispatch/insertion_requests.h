// The document window's dispatcher rows for the element, reference,
// comment, marked-section and attribute requests, in one place so that
// the window's dispatcher adds them with one call.
//
// With an argument (script arguments, a string, a number or a dialog's
// choice) a request becomes its command: insert-element without script
// arguments over a non-empty selection becomes surround, and
// insert-marked-section over one wraps it.  Without an argument the
// request opens its dialog and is handled: element (6) for
// insert-element and insert-element-with-req, Insert Entity (12),
// Insert Character Reference (14), Marked Section Parameters (16) and
// Element Attributes (10) for edit-attributes.  edit-attributes on a
// read-only node is refused.
#pragma once

class CommandRequest;
class EditCommand;
class RulesCheckedView;

// Whether the request is one of these rows.
bool is_insertion_request(const CommandRequest& request);
// A command, handled_command() when a dialog was opened instead, or null
// (not one of these rows, or refused).
EditCommand* insertion_command_for(CommandRequest& request, RulesCheckedView* view);
