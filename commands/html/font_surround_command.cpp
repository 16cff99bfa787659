/*
 * Turns a font request into a surround with FONT and then puts the attribute the command stands
 * for on the new element. The base class is given a surround request made here, so the value has
 * to be read from the original request first. Failures are left pending, and each step returns on
 * one before going further.
 */
#include "commands/html/font_surround_command.h"

#include <optional>

#include "commands/html/html_request_rewriting.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"

const char* font_command_attribute(int number) {
  switch (number) {
    case cmd::kDecrementFontSize:
    case cmd::kIncrementFontSize:
    case cmd::kSetFontSize:
      return "SIZE";
    case cmd::kSetFontColor:
      return "COLOR";
    case cmd::kSetFontFace:
      return "FACE";
    default:
      return nullptr;
  }
}

FontSurroundCommand::FontSurroundCommand(int16_t number, RulesCheckedView* view) : HtmlSurroundCommand(number, view) {}

void FontSurroundCommand::readArguments(CommandRequest& request) {
  const char* attribute = font_command_attribute(commandNumber());
  std::optional<std::string> text = request_text(request);
  use_up_request_texts(request);
  // Only the two step commands have a default; set-font-size, set-font-color and set-font-face
  // without a text fail below.
  if (!text && commandNumber() == cmd::kIncrementFontSize) text = "+1";
  if (!text && commandNumber() == cmd::kDecrementFontSize) text = "-1";
  if (!attribute || !text) return raise_failure(&cancel_failure());
  value_ = *text;
  CommandRequest surround(cmd::kSurround);
  surround.setStringArg("FONT");
  HtmlSurroundCommand::readArguments(surround);
  // The base class may have refused the surround, so the node is not looked at until this test has
  // passed.
  if (failure_pending()) return;
  auto* font = dynamic_cast<ElementNode*>(node());
  Document* doc = document();
  if (!font || !doc || !doc->rules()) return raise_failure(&cancel_failure());
  BuilderAttributeRules rules(doc->rules()->elementRules());
  font->setAttribute(attribute, rules, value_.c_str());
}

std::string FontSurroundCommand::makeMacroString() {
  return format_command_call(commandName(), value_.c_str(), true);
}
