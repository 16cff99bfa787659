// The HTML dispatcher's rows of typing: the typing request itself (Tab
// and Shift+Tab move list items or make a list, Enter in an empty item
// ends the list: the list requests are issued to the window), and the
// commands typing issues: skip-over-blank (409), *typing-split* (430) and
// the split they use, qv-split (172).
#pragma once

struct HtmlDispatchCall;
class EditCommand;

EditCommand* typing_row(HtmlDispatchCall& call);
EditCommand* skip_over_blank_row(HtmlDispatchCall& call);
EditCommand* typing_split_row(HtmlDispatchCall& call);
EditCommand* html_split_row(HtmlDispatchCall& call);
// *int-cr15* (428): the join of a backspace at a block's start.
EditCommand* html_join_row(HtmlDispatchCall& call);
