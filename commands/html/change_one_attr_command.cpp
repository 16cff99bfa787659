/*
 * Prepares a changed attribute list on a scratch copy, so the element in the document is not
 * edited while arguments are read. The constructor supplies name, value and element; readArguments
 * tests them, copies the element's attributes, applies the one change and hands over to
 * checkChanges. makeMacroString later works from the same stored name and value.
 */
#include "commands/html/change_one_attr_command.h"

#include "commands/html/html_request_rewriting.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

ChangeOneAttrCommand::ChangeOneAttrCommand(int16_t number, HtmlView* view, const char* attribute, const char* value,
                                           DocNode* element)
    : HtmlAttributeCommand(number, view), attribute_(attribute ? attribute : ""), element_(element) {
  if (value) value_ = value;
}

void ChangeOneAttrCommand::readArguments(CommandRequest& request) {
  use_up_request_texts(request);
  Document* doc = view()->document();
  // hasAttributeList is tested before the cast to ElementNode below, and an empty name refuses the
  // command.
  if (!element_ || !element_->hasAttributeList() || attribute_.empty() || !doc || !doc->elementRules())
    return raise_failure(&cancel_failure());
  auto* element = static_cast<ElementNode*>(element_);
  if (!prepare(element)) return raise_failure(&cancel_failure());
  BuilderAttributeRules rules(*doc->elementRules());
  scratch()->copyAttributesByName(*element, rules);
  // An absent value goes on as null, an empty one as an empty string.
  setOrRemove(attribute_.c_str(), value_ ? value_->c_str() : nullptr);
  checkChanges();
}

std::string ChangeOneAttrCommand::makeMacroString() {
  if (commandNumber() != cmd::kChangeOneAttr || attribute_.empty()) return EditCommand::makeMacroString();
  // An absent value is written as an empty string, so the call still has two arguments.
  const std::string arguments =
      macro_string_literal(attribute_.c_str()) + " " + macro_string_literal(value_ ? value_->c_str() : "");
  return format_command_call(commandName(), arguments.c_str(), false);
}
