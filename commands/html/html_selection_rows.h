// The HTML window's selection and view-mode commands by request number
// (extend-to-end 130, extend-to-start 135, select-all 349, select-element
// 350, show-tag-view 405 while tags are hidden, show-wysiwyg-view 408
// while they are shown, and the tag toggle 406 that keeps the scroll
// position); every other number goes to the document window's rows.
#pragma once

#include <cstdint>

class CommandRequest;
class EditCommand;
class RulesCheckedView;

EditCommand* html_selection_command_for_request(CommandRequest& request, RulesCheckedView* window);
// Whether the number is one of the HTML window's own selection and
// view-mode requests above (the others go to the document window's rows).
bool is_html_selection_request(int number);
