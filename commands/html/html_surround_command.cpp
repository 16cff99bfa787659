/*
 * Changes only the answer about attributes; the wrapping itself stays with
 * InsertOrSurroundCommand.
 */
#include "commands/html/html_surround_command.h"

HtmlSurroundCommand::HtmlSurroundCommand(int16_t number, RulesCheckedView* view)
    : InsertOrSurroundCommand(number, view) {}

HtmlSurroundCommand::~HtmlSurroundCommand() = default;

bool HtmlSurroundCommand::wantsAttributes() { return false; }
