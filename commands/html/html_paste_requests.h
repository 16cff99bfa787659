// The HTML window's paste requests: copy-from (48), *drop-files (76),
// paste (304), paste-string (306), paste-string-keep-selection (307),
// replace-with (336), replace-with-then-find (337) and *replacing-all-with*
// (338) make the HTML paste (PasteClipboardCommand) in a window whose
// document has rules; any other request, and any request to a window
// without rules, makes nothing here.
#pragma once

class CommandRequest;
class DocView;
class EditCommand;

bool is_html_paste_request(int number);
EditCommand* html_paste_command_for_request(CommandRequest& request, DocView* window);
