/*
 * Keeps what the description dialog produced until the property dialog is accepted, then turns it
 * into window commands. The link_ field decides what pendingLink_ holds: a bare HREF value when a
 * D-link was found, otherwise the whole markup of a new one. Both preparePendingLink and
 * applyDescriptionLink branch on link_, so it must not change between them.
 */
#include "features/descriptions/described_object_dialog.h"

#include "commands/html/html_request_rewriting.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/element_node.h"
#include "sgml/compiled_rules.h"
#include "document/tree/doc_node.h"
#include "features/descriptions/description_link.h"
#include "features/descriptions/image_description_dialog.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"

namespace {

// The cast relies on the link being an element, which recognise_description_link has checked. Null
// covers missing attributes, document, rules or HREF alike.
const char* href_of(HtmlView& view, const DocNode* link) {
  Document* document = view.document();
  if (!link->hasAttributeList() || !document || !document->rules()) return nullptr;
  BuilderAttributeRules rules(document->rules()->elementRules());
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(link)->getAttribute("HREF", rules, &value)) return nullptr;
  return value;
}

}  // namespace

void DescribedObjectDialog::editDescription(HtmlView& view, const std::string& path, descriptions::ObjectKind kind,
                                            DocNode* object, DocNode* after) {
  if (path.empty()) return;
  object_ = object;
  // The flag is set before the search, so a search that finds nothing is not repeated when the
  // user opens the description again.
  if (!linkSought_) {
    linkSought_ = true;
    findDescriptionLink(view, after);
  }
  std::optional<std::string> written = runDescriptionDialog(kind, path);
  if (!written) {
    pendingLink_.reset();
    return;
  }
  preparePendingLink(view, path, *written);
}

std::optional<std::string> DescribedObjectDialog::runDescriptionDialog(descriptions::ObjectKind kind,
                                                                      const std::string& path) {
  ImageDescriptionDialog dialog(handle(), kind, path, descriptionFile_.value_or(""));
  dialog.run();
  if (dialog.notWritten()) return std::nullopt;
  return dialog.fileName();
}

void DescribedObjectDialog::findDescriptionLink(HtmlView& view, DocNode* after) {
  if (descriptionFile_) return;
  link_ = descriptions::recognise_description_link(view, after);
  if (!link_) return;
  const char* href = href_of(view, link_);
  if (!href || !*href) return;
  // The anchor does not name the file.
  std::string reference(href);
  // Without a "#", find gives npos and substr keeps the whole reference; "a-desc.htm#logo.gif"
  // becomes "a-desc.htm". If the URL cannot be resolved, link_ stays set without a file, and the
  // next written description replaces its HREF.
  reference = reference.substr(0, reference.find('#'));
  if (std::optional<std::string> file = make_absolute_url(reference.c_str(), view.baseHref()))
    descriptionFile_ = *file;
}

void DescribedObjectDialog::preparePendingLink(HtmlView& view, const std::string& path, const std::string& file) {
  if (file.empty()) return;
  std::string href = descriptions::description_href(file, descriptions::anchor_name(path));
  if (link_) {
    // When the file is unchanged, pendingLink_ is left alone, so a link prepared by an earlier run
    // survives a second one.
    if (!descriptionFile_ || *descriptionFile_ != file) pendingLink_ = href;
  } else {
    bool inBody = object_ && object_->parent() && view.isElement(object_->parent(), view.bodyId());
    pendingLink_ = descriptions::description_link_markup(href, inBody);
  }
  descriptionFile_ = file;
}

void DescribedObjectDialog::applyDescriptionLink(HtmlView& view) {
  if (notApplied_ || !pendingLink_) return;
  // The copy must outlive the dispatch, because the request holds a pointer into it. Clearing the
  // member first keeps a second call from applying the link again.
  std::string pending = *pendingLink_;
  pendingLink_.reset();
  if (link_) {
    OneAttributeChange change{"HREF", pending.c_str(), link_};
    CommandRequest request(cmd::kChangeOneAttr, &change);
    dispatch_command(&view, request);
    return;
  }
  if (!object_ || !object_->parent()) return;
  // Equal ends make a caret: for an object at index 2 the selection is 3 to 3, just behind it. It
  // must be set before the paste, which goes to the selection.
  uint32_t after = object_->index() + 1;
  DocLocation caret(object_->parent(), after, after);
  CommandRequest selecting(cmd::kSetSelection, &caret);
  dispatch_command(&view, selecting);
  CommandRequest paste(cmd::kPasteString);
  paste.setStringArg(pending.c_str());
  dispatch_command(&view, paste);
}
