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
class DocNode;
class DocView;
class EditCommand;
class RulesCheckedView;

EditCommand* html_window_command_for_request(DocView& view, CommandRequest& request);

// The HTML window's view modes behind the HTML commands (the program's
// installer puts them in html_window_hooks()); each does nothing for a
// window that is no HTML window.
DocNode* html_view_body_element(RulesCheckedView* window);
bool html_view_tags_view(RulesCheckedView* window);
void html_view_set_tags_view(RulesCheckedView* window, bool on);
void html_view_hide_scripts(RulesCheckedView* window, bool hide);
void html_view_refresh_applet_boxes(RulesCheckedView* window, bool asIcons);
void html_view_apply_view_mode(RulesCheckedView* window);
