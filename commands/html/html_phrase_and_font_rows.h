// The HTML window's rows for the phrase commands and the font, attribute
// and decoration commands, and the factories the font and alignment
// requests call (installed into font_command_factories() by the
// program's installer).
#pragma once

class CommandRequest;
class EditCommand;
class HtmlView;
struct HtmlDispatchCall;
struct OneAttributeChange;

// insert-bold, insert-citation, insert-emphasis, insert-italic,
// insert-strong, insert-teletype, insert-underline (with the element name
// as their text): the formatting comes off when the selection is inside
// that element, else it goes on.
EditCommand* html_phrase_row(HtmlDispatchCall& call);
// change-decor and infuse-scriptbuilder: the page through an outside
// procedure (decoration_procedures()).
EditCommand* html_decoration_row(HtmlDispatchCall& call);
// edit-url: with a URL its command, without one nothing.
EditCommand* html_edit_url_row(HtmlDispatchCall& call);
// change-font: always cancelled.
EditCommand* html_change_font_row(HtmlDispatchCall& call);

// Whether the HTML window carries out the number as one of the commands
// above (the phrases, the font and alignment requests, change-one-attr,
// edit-url, change-decor, infuse-scriptbuilder): its menu item is live.
bool html_formatting_served(int number);

// The factories of font_command_factories().
EditCommand* make_change_one_attr_command(HtmlView& view, CommandRequest& request, const OneAttributeChange& change);
EditCommand* make_font_surround_command(HtmlView& view, CommandRequest& request);
EditCommand* make_font_group_command(HtmlView& view, CommandRequest& request);
