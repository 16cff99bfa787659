// FontSurroundCommand: a font request (increment-font-size,
// decrement-font-size, set-font-size, set-font-color, set-font-face) on a
// selection that FONT may surround: a new FONT around it carrying SIZE,
// COLOR or FACE.  The value is the script's text, else the request's
// string, else "+1" or "-1" for the size steps; without one the command
// is cancelled silently.  The rules are asked as for surround.  Macro
// form: (set-font-color "red").
#pragma once

#include <string>

#include "commands/html/html_surround_command.h"

class FontSurroundCommand : public HtmlSurroundCommand {
 public:
  FontSurroundCommand(int16_t number, RulesCheckedView* view);

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

  const std::string& value() const { return value_; }

 private:
  std::string value_;
};

// The FONT attribute a font command sets (null: not a font command).
const char* font_command_attribute(int number);
