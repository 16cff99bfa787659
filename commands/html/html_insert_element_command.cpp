#include "commands/html/html_insert_element_command.h"

#include <strings.h>

#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "commands/html/html_request_rewriting.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

HtmlInsertElementCommand::HtmlInsertElementCommand(int16_t number, RulesCheckedView* view)
    : InsertElementCommand(number, view) {}

HtmlInsertElementCommand::~HtmlInsertElementCommand() = default;

void HtmlInsertElementCommand::readArguments(CommandRequest& request) {
  std::string text = request_text(request).value_or("");
  size_t blank = 0;
  while (blank < text.size() && !is_blank(text[blank])) ++blank;
  if (blank == text.size()) return InsertElementCommand::readArguments(request);

  std::string name = text.substr(0, blank);
  size_t restStart = blank;
  while (restStart < text.size() && is_blank(text[restStart])) ++restStart;
  std::string rest = text.substr(restStart);

  // The base sees the name alone; a script's argument list is used up
  // here, as the base would have done with it.
  ArgCursor* cursor = request.argCursor();
  if (cursor) {
    cursor->getString();
    cursor->finish();
    if (failure_pending()) return;
  }
  CommandRequest nameOnly(request);
  nameOnly.clearArgCursor();
  nameOnly.setStringArg(name.c_str());
  InsertElementCommand::readArguments(nameOnly);
  if (failure_pending()) return;
  setScripted(cursor != nullptr);
  setElementName(text);
  applyRest(rest);
}

// COMPACT (its first seven letters, any case) makes the element compact;
// any other text is its CLASS.  An attribute the element does not declare
// is not set.
void HtmlInsertElementCommand::applyRest(const std::string& rest) {
  DocNode* node = newNode();
  EditableRules* rules = document() ? document()->elementRules() : nullptr;
  if (rest.empty() || !node || !rules || !node->hasAttributeList()) return;
  auto* element = static_cast<ElementNode*>(node);
  BuilderAttributeRules attributes(*rules);
  if (rest.size() >= 7 && strncasecmp(rest.c_str(), "COMPACT", 7) == 0)
    element->setAttribute("COMPACT", attributes, "COMPACT");
  else
    element->setAttribute("CLASS", attributes, rest.c_str());
}

bool HtmlInsertElementCommand::askAboutRequiredAttributes(ElementNode*, bool) { return false; }
