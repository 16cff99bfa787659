/*
 * Takes a URL from the request, works out which attribute of the selected element carries one, and
 * changes it on a scratch copy of the attributes. The URL is also kept in value_, from which the
 * macro text is made.
 */
#include "commands/html/edit_url_command.h"

#include <optional>
#include <vector>

#include "commands/html/html_request_rewriting.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

EditUrlCommand::EditUrlCommand(int16_t number, HtmlView* view) : HtmlAttributeCommand(number, view) {}

void EditUrlCommand::readArguments(CommandRequest& request) {
  // The text is copied out before the request's texts are used up on the next line.
  std::optional<std::string> text = request_text(request);
  use_up_request_texts(request);
  if (!text) return raise_failure(&cancel_failure());
  value_ = *text;
  HtmlView& view = *htmlView();
  Document* doc = view.document();
  DocNode* node = html_selected_node(view.selection());
  // The attribute-list test comes before the cast to ElementNode.
  if (!node || !node->hasAttributeList() || !doc || !doc->elementRules()) return raise_failure(&cancel_failure());
  auto* element = static_cast<ElementNode*>(node);
  if (!prepare(element)) return raise_failure(&cancel_failure());
  scratch()->copyAttributesFrom(*element);
  std::vector<int> links = view.linkAttributeOf(node);
  // Only the first entry is used. With no entry, or a negative one, the scratch list stays an
  // unchanged copy and still goes to checkChanges.
  if (!links.empty() && links.front() >= 0) {
    BuilderAttributeRules rules(*doc->elementRules());
    if (const char* name = rules.attributeName(links.front())) setOrRemove(name, value_.c_str());
  }
  checkChanges();
}

std::string EditUrlCommand::makeMacroString() {
  // The bare URL is passed, without quotes added here.
  return format_command_call(commandName(), value_.c_str(), true);
}
