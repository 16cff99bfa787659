// The document window's requests for typing and for changing, splitting
// and joining elements: one factory the window's dispatcher asks before
// its own table.
#pragma once

class CommandRequest;
class DocView;
class EditCommand;

// The command for the request, or null when it is none of these.
EditCommand* typing_command_for_request(CommandRequest& request, DocView* view);

// The typing request's command: null, after a beep, when the window
// refuses the character at the selection (the request is then handled).
EditCommand* make_typing_command(CommandRequest& request, DocView* view);
