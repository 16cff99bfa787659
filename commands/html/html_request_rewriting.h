// What the HTML window's formatting buttons and requests really mean.
//
// The HTML dispatcher hands some requests here: the element buttons of the
// toolbars (insert-from-toolbar), the list buttons, the alignment buttons
// and the font requests.  Each looks at the selection, asks the rules
// quietly (every question lowers the checker's prompt level for its
// duration, so nothing prompts), and then rewrites the request for the
// rest of the dispatch, issues other requests (through
// send_html_sub_request), or makes the command.
//
// The attribute and font commands themselves come with a later part of
// the program, which fills font_command_factories(); while a factory is
// empty the requests that need it are refused.
#pragma once

#include <optional>
#include <string>

class CommandRequest;
class DocNode;
class EditCommand;
class HtmlView;

// The record a change-one-attr request points to: set the attribute of
// the element to the value (null removes the attribute).
struct OneAttributeChange {
  const char* attribute;
  const char* value;
  DocNode* element;
};

// Each factory copies what it keeps of the record and the request's
// texts: they live only while the factory runs.
struct FontCommandFactories {
  // Sets or removes one attribute of one element.
  EditCommand* (*changeOneAttr)(HtmlView& view, CommandRequest& request, const OneAttributeChange& change) = nullptr;
  // Wraps the selection in a FONT carrying the request's setting.
  EditCommand* (*fontSurround)(HtmlView& view, CommandRequest& request) = nullptr;
  // Applies the request's setting across a selection FONT may not wrap.
  EditCommand* (*fontGroup)(HtmlView& view, CommandRequest& request) = nullptr;
};
FontCommandFactories& font_command_factories();

// insert-from-toolbar rewritten in place: its number becomes the command
// the button means at the selection (insert-element-with-req, surround,
// change, split, list-demote, no-command for the TITLE button, or
// insert-from-toolbar again when nothing fits, which the dispatcher
// refuses with a beep).
void rewrite_toolbar_insert(HtmlView& view, CommandRequest& request);

// The list buttons ("OL", "UL", "DL"): the button of the list the
// selection is in takes the items out of it; in another kind of list the
// list changes its kind; outside any list a new list is made.
void toggle_list_button(HtmlView& view, const char* name);

// A request's text: the script's next string (the cursor is left rewound
// for the command), else the string argument; none without either.
std::optional<std::string> request_text(CommandRequest& request);
// A command's reading of a script's texts is over: the cursor (when there
// is one) is used up past its texts, so that only other arguments left
// over are an error.
void use_up_request_texts(CommandRequest& request);

// set-center-align, set-left-align, set-right-align: ALIGN of the nearest
// block that carries one set to the button's word, or removed when the
// button is pressed already; the handled marker without such a block.
EditCommand* alignment_request(HtmlView& view, CommandRequest& request);

// decrement-font-size, increment-font-size, set-font-color, set-font-face,
// set-font-size.
EditCommand* font_request(HtmlView& view, CommandRequest& request);

// change-one-attr with an argument: a pointer to a OneAttributeChange, or
// a script's attribute name and value for the selection's element.
EditCommand* change_one_attribute_request(HtmlView& view, CommandRequest& request);

// The colour chooser started from the node's COLOR (black without a node);
// a chosen colour goes to the head of the command chain as set-font-color.
void choose_font_color(DocNode* node);
// The chooser choose_font_color runs: the colour text chosen, none when
// cancelled.  Tests replace it; null restores the toolkit's chooser.
using FontColorChooser = std::optional<std::string> (*)(DocNode* node);
void set_font_color_chooser(FontColorChooser chooser);

// A FONT's SIZE one step up or down.  `change` false: nothing changes
// (the size is at its limit); otherwise `value` is the new SIZE, none to
// remove it.  Relative sizes ("+1", "-2") stay within -4 to 4 and 0
// removes SIZE; absolute ones ("3") within 1 to 7.
struct FontSizeStep {
  bool change = false;
  std::optional<std::string> value;
};
FontSizeStep step_font_size(const char* current, bool increase);

// The attribute's text on an element of the window's document (its value
// or its default); null when it has none.
const char* html_attribute_text(HtmlView& view, const DocNode* node, const char* name);
