// The HTML window's selection and view-mode commands by request number
// (extend-to-end 130, extend-to-start 135, select-all 349, select-element
// 350, show-tag-view 405 while tags are hidden, show-wysiwyg-view 408
// while they are shown, and the tag toggle 406 that keeps the scroll
// position); every other number goes to the document window's rows.
#pragma once

class CommandRequest;
class EditCommand;
class RulesCheckedView;

EditCommand* html_selection_command_for_request(CommandRequest& request, RulesCheckedView* window);
