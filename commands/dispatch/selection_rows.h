// The document window's caret, selection and display commands by request
// number: the rows the window's dispatcher makes for them.
//
// Answers null for a number that is not one of these, and for the commands
// that need a document window with views when the window is not one.
#pragma once

class CommandRequest;
class EditCommand;
class RulesCheckedView;

EditCommand* selection_command_for_request(CommandRequest& request, RulesCheckedView* window);
