// The HTML window's dispatcher: the requests that the HTML window answers
// with commands of its own are made here; every other request, and every
// request to a window that is not an HTML window, goes on to the document
// window's dispatcher (doc_view_command_for_request).
//
// Made here: select-all (349), which in an HTML window selects the whole
// content of BODY (the HTML window keeps its selection inside BODY, so
// the document root's content would shrink to a caret), the view modes
// show-tag-view (405) and show-wysiwyg-view (408), the paste family
// (html_paste_requests.h), and the element requests insert-element (207),
// insert-element-with-req (209) and surround (417) with an element name,
// which never open the Element Attributes dialog (html_element_rows.h).
#pragma once

class CommandRequest;
class DocView;
class EditCommand;

EditCommand* html_window_command_for_request(DocView& view, CommandRequest& request);

// Installs html_window_command_for_request as every document window's
// dispatcher (call it after install_command_dispatchers()) and fills the
// HTML window hooks with the HTML window's own operations.
void install_html_dispatcher();
