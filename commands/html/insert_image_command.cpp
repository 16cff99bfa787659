/*
 * Makes an IMG from script strings or from the image dialog, hands it over in a fragment and
 * selects it after the insertion. The macro arguments are written while the fragment is built, so
 * they record the values the IMG was inserted with.
 */
#include "commands/html/insert_image_command.h"

#include <memory>

#include "commands/html/html_property_dialogs.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

namespace {

// The order is part of the macro form: reading a script and writing the macro both walk this list,
// so a change here changes what existing macros mean.
constexpr const char* kImageAttributes[] = {"SRC", "ALT", "ALIGN", "WIDTH", "HEIGHT"};

}  // namespace

// An absent attribute still takes its place as an empty string, which keeps the later ones in
// position. An image with only SRC a.gif gives "a.gif" "" "" "" "".
std::string image_macro_arguments(const ElementNode& image, const EditableRules& rules) {
  BuilderAttributeRules attributes(rules);
  std::string text;
  for (const char* name : kImageAttributes) {
    const char* value = image.specifiedValue(image.attributeIndex(name, attributes), attributes);
    if (!text.empty()) text += ' ';
    text += '"';
    text += escape_macro_string(value ? value : "");
    text += '"';
  }
  return text;
}

InsertImageCommand::InsertImageCommand(int16_t number, HtmlView* view) : SplitInsertCommand(number, view) {}

Document* InsertImageCommand::buildFragment(CommandRequest& request) {
  HtmlView& view = *htmlView();
  int img = view.elementIdByName("IMG");
  const EditableRules* rules = document()->elementRules();
  if (img < 0 || !rules) return nullptr;
  auto image = std::make_unique<ElementNode>(img);
  BuilderAttributeRules attributes(*rules);
  if (ArgCursor* cursor = request.argCursor()) {
    for (const char* name : kImageAttributes) {
      // A script may stop early; the attributes it does not reach are left out.
      if (cursor->atEnd()) break;
      const char* value = cursor->getString();
      if (failure_pending()) return nullptr;
      if (value && *value) image->setAttribute(name, attributes, value);
    }
    cursor->finish();
    if (failure_pending()) return nullptr;
  } else if (!edit_image_properties(view, *image, false)) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  macroArguments_ = image_macro_arguments(*image, *rules);
  std::unique_ptr<Document> fragment(makeFragmentDocument());
  DocLocation start(fragment->root(), 0, 0);
  // The fragment takes the node over, and image_ stays as a plain pointer for afterInsert.
  image_ = image.release();
  fragment->insertNodeAt(start, image_);
  return fragment.release();
}

void InsertImageCommand::afterInsert(const DocLocation*) {
  DocNode* parent = image_->parent();
  if (!parent) return;
  uint32_t at = image_->index();
  htmlView()->setSelection(DocLocation(parent, at, at + 1));
}

std::string InsertImageCommand::makeMacroString() {
  // The arguments are already quoted and escaped one by one, so they are passed on without a
  // further round.
  return format_command_call(commandName(), macroArguments_.c_str(), false);
}
