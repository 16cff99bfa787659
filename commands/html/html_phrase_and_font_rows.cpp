/*
 * Builds the command objects for phrase, font, attribute and decoration requests. The rows take a
 * dispatch call and return either a new command or handled_command() when there is nothing to
 * carry out; the factories are reached through pointers and simply wrap constructors. Phrase
 * requests are the ones decided here, by looking at what surrounds the selection.
 */
#include "commands/html/html_phrase_and_font_rows.h"

#include <optional>
#include <string>

#include "commands/html/apply_phrase_command.h"
#include "commands/html/change_font_command.h"
#include "commands/html/change_one_attr_command.h"
#include "commands/html/decoration_command.h"
#include "commands/html/edit_url_command.h"
#include "commands/html/font_group_command.h"
#include "commands/html/font_surround_command.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_request_rewriting.h"
#include "commands/html/phrase_table.h"
#include "commands/html/remove_phrase_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

EditCommand* html_phrase_row(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  CommandRequest& request = call.request;
  // A script's call without a text (the recorded form of taking the
  // formatting off) means the command's own element.
  std::optional<std::string> name = request_text(request);
  // Only a missing text falls back to the table. An empty text counts as given, so it skips this
  // line and ends as handled just below.
  if (!name && PhraseTable::elementFor(request.commandNumber())) name = PhraseTable::elementFor(request.commandNumber());
  if (!name || name->empty()) return handled_command();
  int id = view.elementIdByName(name->c_str());
  // A name the view does not know gives a negative id and goes on to the apply command. With the
  // caret inside a B, a request for "B" finds that ancestor and removes it.
  if (id >= 0 && view.findAncestorElement(view.selection().node(), id))
    return new RemovePhraseCommand(request.commandNumber(), &view);
  return new ApplyPhraseCommand(request.commandNumber(), &view, name->c_str());
}

EditCommand* html_decoration_row(HtmlDispatchCall& call) {
  return new DecorationCommand(call.request.commandNumber(), &call.view);
}

EditCommand* html_edit_url_row(HtmlDispatchCall& call) {
  if (!call.hasArgument) return handled_command();
  return new EditUrlCommand(call.request.commandNumber(), &call.view);
}

EditCommand* html_change_font_row(HtmlDispatchCall& call) {
  return new ChangeFontCommand(call.request.commandNumber(), &call.view);
}

EditCommand* make_change_one_attr_command(HtmlView& view, CommandRequest& request, const OneAttributeChange& change) {
  return new ChangeOneAttrCommand(request.commandNumber(), &view, change.attribute, change.value, change.element);
}

EditCommand* make_font_surround_command(HtmlView& view, CommandRequest& request) {
  return new FontSurroundCommand(request.commandNumber(), &view);
}

EditCommand* make_font_group_command(HtmlView& view, CommandRequest& request) {
  return new FontGroupCommand(request.commandNumber(), &view);
}

// Must agree with the factories the request functions call: a size, colour or face request can end
// in any of three, so all three have to be installed, while alignment and change-one-attr need
// just changeOneAttr.
bool html_formatting_served(int number) {
  if (PhraseTable::elementFor(number)) return true;
  const FontCommandFactories& fonts = font_command_factories();
  switch (number) {
    case cmd::kDecrementFontSize: case cmd::kIncrementFontSize: case cmd::kSetFontColor: case cmd::kSetFontFace:
    case cmd::kSetFontSize:
      return fonts.fontSurround && fonts.fontGroup && fonts.changeOneAttr;
    case cmd::kSetCenterAlign: case cmd::kSetLeftAlign: case cmd::kSetRightAlign: case cmd::kChangeOneAttr:
      return fonts.changeOneAttr != nullptr;
    case cmd::kEditUrl: case cmd::kChangeDecor: case cmd::kInfuseScriptbuilder:
      return true;
    default:
      return false;
  }
}
