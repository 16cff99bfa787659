#include "commands/html/html_selection_rows.h"

#include "commands/display_toggle_commands.h"
#include "commands/html/html_extend_to_start_command.h"
#include "commands/html/html_select_all_command.h"
#include "commands/html/html_select_element_command.h"
#include "commands/html/html_window_hooks.h"
#include "commands/html/toggle_tag_view_command.h"
#include "commands/selection_rows.h"
#include "document/command_request.h"
#include "views/doc_view.h"

namespace {
enum Row : int16_t {
  kExtendToEnd = 130,
  kExtendToStart = 135,
  kSelectAll = 349,
  kSelectElement = 350,
  kShowTagView = 405,
  kShowTags = 406,
  kShowWysiwygView = 408,
};
}  // namespace

bool is_html_selection_request(int number) {
  switch (number) {
    case kExtendToEnd: case kExtendToStart: case kSelectAll: case kSelectElement: case kShowTagView: case kShowTags:
    case kShowWysiwygView:
      return true;
    default:
      return false;
  }
}

EditCommand* html_selection_command_for_request(CommandRequest& request, RulesCheckedView* window) {
  int16_t number = request.commandNumber();
  auto* docView = dynamic_cast<DocView*>(window);
  switch (number) {
    case kExtendToEnd:
      return new HtmlExtendToEndCommand(number, window);
    case kExtendToStart:
      return new HtmlExtendToStartCommand(number, window);
    case kSelectAll:
      return new HtmlSelectAllCommand(number, window);
    case kSelectElement:
      return new HtmlSelectElementCommand(number, window);
    case kShowTagView:
    case kShowWysiwygView:
      if (html_tags_view(window) == (number == kShowWysiwygView)) return new ToggleTagViewCommand(number, window);
      return nullptr;
    case kShowTags:
      return docView ? new ShowTagsKeepScrollCommand(number, docView) : nullptr;
    default:
      return selection_command_for_request(request, window);
  }
}
