/*
 * Maps a request number to a new command object for the HTML window, with
 * selection_command_for_request taking the numbers not listed here. Show-tag-view and
 * show-wysiwyg-view share one toggle command, made only when it would change the mode.
 * is_html_selection_request repeats the case labels of the factory, so a number added to one
 * switch belongs in the other too.
 */
#include "commands/html/html_selection_rows.h"

#include "commands/window/display_toggle_commands.h"
#include "commands/html/html_extend_to_start_command.h"
#include "commands/html/html_select_all_command.h"
#include "commands/html/html_select_element_command.h"
#include "commands/html/html_window_hooks.h"
#include "commands/html/toggle_tag_view_command.h"
#include "commands/dispatch/selection_rows.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

bool is_html_selection_request(int number) {
  switch (number) {
    case cmd::kExtendToEnd: case cmd::kExtendToStart: case cmd::kSelectAll: case cmd::kSelectElement: case cmd::kShowTagView: case cmd::kShowTags:
    case cmd::kShowWysiwygView:
      return true;
    default:
      return false;
  }
}

EditCommand* html_selection_command_for_request(CommandRequest& request, RulesCheckedView* window) {
  int16_t number = request.commandNumber();
  auto* docView = dynamic_cast<DocView*>(window);
  switch (number) {
    case cmd::kExtendToEnd:
      return new HtmlExtendToEndCommand(number, window);
    case cmd::kExtendToStart:
      return new HtmlExtendToStartCommand(number, window);
    case cmd::kSelectAll:
      return new HtmlSelectAllCommand(number, window);
    case cmd::kSelectElement:
      return new HtmlSelectElementCommand(number, window);
    case cmd::kShowTagView:
    case cmd::kShowWysiwygView:
      // With tags hidden, show-tag-view compares false with false and gets the toggle, while
      // show-wysiwyg-view compares false with true and gets null.
      if (html_tags_view(window) == (number == cmd::kShowWysiwygView)) return new ToggleTagViewCommand(number, window);
      return nullptr;
    case cmd::kShowTags:
      return docView ? new ShowTagsKeepScrollCommand(number, docView) : nullptr;
    default:
      return selection_command_for_request(request, window);
  }
}
