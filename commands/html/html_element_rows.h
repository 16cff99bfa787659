// The HTML window's element requests: insert-element (207),
// insert-element-with-req (209) and surround (417).
//
// A request with an element name (a string, a script's arguments or the
// element dialog's object) becomes, on an empty selection,
// HtmlInsertElementCommand (surround turns into insert-element-with-req
// while the include_required_elements setting is on, insert-element
// otherwise), and on a range HtmlSurroundCommand.  Neither opens the
// Element Attributes dialog.  Null passes the request on to the document
// window's rows: a request without an argument (the element dialog opens
// there), a read-only place or a document without rules (refused there),
// and the APPLET and TABLE insertions, which the document window's rows
// still make.
#pragma once

class CommandRequest;
class DocView;
class EditCommand;

bool is_html_element_request(int number);
EditCommand* html_element_command_for_request(DocView& view, CommandRequest& request);
