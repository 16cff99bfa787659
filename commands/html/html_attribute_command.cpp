/*
 * Records which displayed attributes an edit changes, then rebuilds the matching part of the
 * window after the edit runs in either direction. readArguments has the base build the target and
 * scratch elements and compares them before the first run. doIt, undo and redo let the base
 * exchange the lists first, so refresh loads from the attributes now in force.
 */
#include "commands/html/html_attribute_command.h"

#include <strings.h>

#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace {

constexpr const char* kPlacementAttributes[] = {"WIDTH", "HEIGHT", "ALIGN", "HSPACE", "VSPACE"};

}  // namespace

// A range from 4 to 5 yields the child whose index is 4; a caret, a wider range or a child found
// at another index yields the containing node.
DocNode* html_selected_node(const DocLocation& selection) {
  if (selection.end() == selection.start() + 1) {
    DocNode* child = selection.firstChildInRange();
    if (child && child->index() == selection.start()) return child;
  }
  return selection.node();
}

HtmlAttributeCommand::HtmlAttributeCommand(int16_t number, HtmlView* view)
    : AttributeCommand(number, view), htmlView_(view) {}

HtmlAttributeCommand::~HtmlAttributeCommand() = default;

bool HtmlAttributeCommand::attributeDiffers(const char* name, const ElementNode& target, const ElementNode& scratch,
                                            const HtmlView& view) {
  if (!target.hasAttributeList() || !scratch.hasAttributeList()) return false;
  const EditableRules* rules = view.document() ? view.document()->elementRules() : nullptr;
  if (!rules) return false;
  BuilderAttributeRules attributes(*rules);
  const char* before = target.specifiedValue(target.attributeIndex(name, attributes), attributes);
  const char* after = scratch.specifiedValue(scratch.attributeIndex(name, attributes), attributes);
  // One missing value is a difference, two are not; this also keeps null away from strcasecmp.
  if (!before || !after) return (before == nullptr) != (after == nullptr);
  return strcasecmp(before, after) != 0;
}

void HtmlAttributeCommand::readArguments(CommandRequest& request) {
  AttributeCommand::readArguments(request);
  if (failure_pending()) return;
  checkChanges();
}

void HtmlAttributeCommand::checkChanges() {
  ElementNode* element = target();
  if (!element || !scratch() || !htmlView_) return;
  HtmlView& view = *htmlView_;
  auto differs = [&](const char* name) { return attributeDiffers(name, *element, *scratch(), view); };
  // BODY is compared for its background alone, so the picture flags stay false.
  if (view.isElement(element, view.bodyId())) {
    backgroundChanged_ = differs("BACKGROUND");
    return;
  }
  bool image = view.isImageElement(element);
  if (!image && (!view.isWysiwyg() || !view.isAppletOrEmbed(element))) return;
  if (image) sourceChanged_ = differs("SRC");
  for (const char* name : kPlacementAttributes)
    if (differs(name)) placementChanged_ = true;
}

void HtmlAttributeCommand::refresh() {
  if (!htmlView_ || !target()) return;
  if (sourceChanged_ || placementChanged_) {
    // checkChanges sets these two flags just for images, applets and embeds, so a target that is
    // no image needs its box replaced.
    if (htmlView_->isImageElement(target()))
      htmlView_->loadImageFor(target());
    else
      htmlView_->replaceAppletBox(target());
  }
  if (backgroundChanged_) htmlView_->loadBackgroundImage(target());
}

void HtmlAttributeCommand::doIt() {
  AttributeCommand::doIt();
  refresh();
}

void HtmlAttributeCommand::undo() {
  AttributeCommand::undo();
  refresh();
}

void HtmlAttributeCommand::redo() {
  AttributeCommand::redo();
  refresh();
}
