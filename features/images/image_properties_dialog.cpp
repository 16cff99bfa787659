/*
 * Edits an image's attributes in a modal dialog and writes them to the element only after an
 * accepted OK. editImageProperties drives it: the constructor builds the items, fill loads them
 * from the window's selected image, show runs the dialog, and applyTo then copies the fields out.
 * While it is open, button presses arrive in canClose and afterCommand refreshes which buttons are
 * enabled. The map command and the long description work on the window during the dialog, so their
 * results are kept in remapped_ and a pending link until the end.
 */
#include "features/images/image_properties_dialog.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "app/links/map_exchange.h"
#include "commands/html/html_attribute_command.h"
#include "commands/html/html_property_dialogs.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "features/forms/form_fields.h"
#include "features/imagemaps/image_map_options_dialog.h"
#include "features/imagemaps/view_map_exchange.h"
#include "features/images/accessibility_prompts.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/label_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/message_lines.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/url.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/message_loop.h"
#include "sgml/editable_rules.h"
#include "sgml/sgml_parser.h"
#include "styles/image_entry.h"
#include "views/html/html_view.h"

using namespace image_dialog;

namespace {

// An entry's position here is also the number it is added to the alignment list with.
constexpr const char* kAlignments[] = {"BOTTOM",  "MIDDLE",    "TOP",      "LEFT",     "RIGHT",
                                       "TEXTTOP", "ABSMIDDLE", "BASELINE", "ABSBOTTOM"};
constexpr const char* kExplanation =
    "Alternate Text is used to provide a short description of the image to users with visual impairments or "
    "text-only browsers.  Press the Description button to add a link to a longer description.";
constexpr int kMessageWidth = 50;
constexpr int kMessageLines = 3;
constexpr int kGroupWidth = 56;

ImagePropertiesDialog::Form form_for(bool check) {
  // The setting 0 wins over check mode: the dialog then has no accessibility group, though check_
  // still adds Stop and still ties OK to the alternate text.
  if (getrc_int_bounded("accessibility_prompting", 0, 0, 2) == 0) return ImagePropertiesDialog::Form::InMemory;
  return check ? ImagePropertiesDialog::Form::ValidateImage : ImagePropertiesDialog::Form::Image;
}

ButtonItem* button(DialogBase* dialog, int32_t id, const char* caption, bool closes) {
  return new ButtonItem(caption, nullptr, nullptr, id, dialog, closes, 0);
}

// The alert takes a null-terminated array of pointers into the strings of lines, so lines must be
// complete before the pointers are taken and must outlive the call.
void show_wrapped_error(const std::string& message) {
  std::vector<std::string> lines = wrap_message_lines(message, kMessageWidth, kMessageLines);
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  pointers.push_back(nullptr);
  show_error_alert(pointers.data());
}

// The first child at or after the selection's end, else the next sibling
// of the image or of its nearest ancestor that has one.
DocNode* node_after(HtmlView& window, DocNode* image) {
  const DocLocation& s = window.selection();
  // Children that begin before the selection's end are passed over; the first one at or beyond it
  // is the node that follows the selected image.
  if (DocNode* at = s.node())
    for (DocNode* child = at->firstChild(); child; child = child->next())
      if (child->index() >= s.end()) return child;
  // The climb starts at the image itself. Null means that neither it nor an ancestor has anything
  // after it.
  for (DocNode* n = image; n; n = n->parent())
    if (n->next()) return n->next();
  return nullptr;
}

}  // namespace

ImagePropertiesDialog::ImagePropertiesDialog(HtmlView& window, bool checkMode, win::HWND owner)
    // The focus item goes to the base: the dialog focuses it once shown
    // (choosing it while building has no window to focus yet).
    : DescribedObjectDialog(checkMode ? kCheckTitle : kTitle, owner, nullptr, nullptr, -1, true, false, nullptr,
                            checkMode ? kAltId : kSourceId),
      window_(window),
      check_(checkMode),
      form_(form_for(checkMode)) {
  // The layout depends on form_ and check_, so it can only be built once both are set.
  build();
}

void ImagePropertiesDialog::build() {
  bool accessible = form_ != Form::InMemory;
  // Five places are enough: the in-memory form fills all of them, and the accessible forms fill
  // four because their alternate text field sits in the group below.
  DialogItem* column[5] = {};
  int count = 0;
  column[count++] = new_edit_text(this, kSourceId, "&Image File:", 30, nullptr, nullptr);
  if (!accessible) column[count++] = new_edit_text(this, kAltId, "Alternate &Text:", 30, nullptr, nullptr);
  column[count++] = new_edit_stack(this, kAlignId, "A&lignment:", 16, nullptr, nullptr);
  column[count++] = new_edit_text(this, kWidthId, "&Width:", 8, nullptr, nullptr);
  column[count++] = new_edit_text(this, kHeightId, "&Height:", 8, nullptr, nullptr);
  alignLabelledColumn(column, count, nullptr, nullptr);
  // The list entries can be added only now that the alignment item exists.
  for (int i = 0; i < static_cast<int>(std::size(kAlignments)); ++i) addEditStackEntry(kAlignId, kAlignments[i], i);
  ButtonItem* choose = button(this, kChooseId, "&Choose...", false);
  choose->placeBelow(nullptr, false);
  choose->placeRightOf(column[0], false);
  DialogItem* last = column[count - 1];
  if (accessible) {
    buildAccessibilityGroup(last);
    // Description stands in the group's last row, so the closing buttons are laid out beneath it
    // instead of beneath the height field.
    last = findItem(kDescriptionId);
  }
  const char* ok = form_ == Form::InMemory ? " OK " : form_ == Form::Image ? "OK" : "&Apply";
  // Buttons a form does not have stay as null entries, which keeps Cancel at index 2 for the
  // caption change below. The in-memory form has Help here, the others have More Info in the
  // group.
  DialogItem* row[] = {button(this, kOkId, ok, true), button(this, kMapNameId, "Edit Image Ma&p Name...", false),
                       add_cancel_button(nullptr, this),
                       form_ == Form::InMemory ? add_help_button(nullptr, this) : nullptr,
                       check_ ? button(this, kStopId, "Sto&p", true) : nullptr};
  if (form_ == Form::ValidateImage) row[2]->setText("&Skip");
  layoutButtons(row, 5, last, nullptr, false);
  setDefaultButton(kOkId);
  setFocusItem(check_ ? kAltId : kSourceId);
}

// Stacks the group from top to bottom, each item placed against the one made before it, so the
// order of creation is also the order of layout.
void ImagePropertiesDialog::buildAccessibilityGroup(DialogItem* below) {
  LabelItem* group = new_heading(this, kGroupHeadingId, "Accessibility", true, kGroupWidth);
  group->placeBelow(below, false);
  group->placeRightOf(nullptr, false);
  LabelItem* heading = new_heading(this, kAltHeadingId, "Alternate Text", false, kGroupWidth);
  heading->placeBelow(group, false);
  heading->placeRightOf(nullptr, false);
  LabelItem* explanation = new_label(this, kExplanationId, kExplanation, heading, nullptr);
  // The box is set by hand to the group's width and three base units of height, room for the long
  // explanation to run over several lines.
  explanation->setBox(win::SIZE{charsToPixels(win::SIZE{kGroupWidth, 1}).cx, 3 * dialog_base_unit_y()}, false);
  LabelItem* label = new_heading(this, kAltLabelId, "Alternate Text:", false, 14);
  label->placeBelow(explanation, false);
  label->placeRightOf(nullptr, false);
  // The caption is empty because the owner-drawn heading beside the field serves as its label. The
  // id is the one the in-memory form uses, so the rest of the dialog finds the field in either
  // form.
  DialogItem* alt = new_edit_text(this, kAltId, "", 38, explanation, label);
  ButtonItem* describe = button(this, kDescriptionId, "&Description...", false);
  describe->placeBelow(alt, false);
  describe->placeRightOf(label, false);
  ButtonItem* more = button(this, kMoreInfoId, "&More Info...", false);
  more->placeBelow(alt, false);
  more->placeRightOf(describe, false);
}

DocNode* ImagePropertiesDialog::selectedImage() {
  // Looked up afresh on each call, as the selection or the document may have changed since the
  // last one; null when the selected node is not an image.
  DocNode* node = html_selected_node(window_.selection());
  return node && window_.isImageElement(node) ? node : nullptr;
}

void ImagePropertiesDialog::fill() {
  ElementNode* image = as_element_node(selectedImage());
  const EditableRules* rules = window_.document() ? window_.document()->elementRules() : nullptr;
  bool hasMap = false;
  if (image && rules) {
    BuilderAttributeRules attributes(*rules);
    auto value = [&](const char* name) {
      // The pointer stays null when the lookup supplies no value, and the field then becomes
      // empty.
      const char* text = nullptr;
      image->getAttribute(name, attributes, &text);
      return std::string(text ? text : "");
    };
    setItemText(kSourceId, value("SRC").c_str());
    // ALT is shown only when the element itself specifies it, so a value supplied by the rules
    // does not pass for a written description.
    setItemText(kAltId, has_specified(*image, *rules, "ALT") ? value("ALT").c_str() : "");
    setItemText(kAlignId, value("ALIGN").c_str());
    setItemText(kWidthId, value("WIDTH").c_str());
    setItemText(kHeightId, value("HEIGHT").c_str());
    hasMap = !window_.usemapName(image).empty() || window_.isServerMap(image);
  } else {
    for (int id : {kSourceId, kAltId, kAlignId, kWidthId, kHeightId}) setItemText(id, "");
  }
  // The map name can be edited only for an image that already has a client-side or server-side
  // map.
  setItemEnabled(hasMap, kMapNameId);
  // Must follow the filling of the fields, since it decides by what they contain.
  enableItems();
  // In check mode an image without alternate text cannot be applied as
  // it stands.
  if (check_ && (!image || !rules || !has_specified(*image, *rules, "ALT"))) disableItem(kOkId);
}

std::string ImagePropertiesDialog::field(int32_t id) {
  const char* text = getItemText(id);
  return text ? text : "";
}

void ImagePropertiesDialog::enableItems() {
  // A long description belongs to a picture, so its button waits for an image address. The
  // in-memory form has no such button.
  if (form_ != Form::InMemory) setItemEnabled(!field(kSourceId).empty(), kDescriptionId);
  if (check_) setItemEnabled(!field(kAltId).empty(), kOkId);
}

void ImagePropertiesDialog::afterCommand(int32_t, int32_t, int32_t) { enableItems(); }

void ImagePropertiesDialog::updateAllItems() {
  // The state of OK is read before the base class updates the items and, in check mode, put back
  // last, so that neither that update nor selecting the text alters it.
  bool okEnabled = isChildEnabled(kOkId);
  DescribedObjectDialog::updateAllItems();
  // The placeholder is a hint in the empty field, not text a person must
  // delete before typing the description.
  if (DialogItem* alt = findItem(kAltId); alt && alt->handle())
    win::send_message(alt->handle(), win::EM_SETCUEBANNER, 0, reinterpret_cast<win::LPARAM>(kPlaceholder));
  if (!check_) return;
  if (auto* alt = dynamic_cast<EditTextItem*>(editItemById(kAltId))) alt->selectText(0, static_cast<int>(field(kAltId).size()));
  setItemEnabled(okEnabled, kOkId);
}

// Runs the action of the pressed button. Only an OK with a refused size returns false; the buttons
// that merely open something return true, having been created with closes set to false.
bool ImagePropertiesDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kOkId:
      return acceptSizes();
    case kChooseId:
      choose();
      return true;
    case kDescriptionId:
      editLongDescription();
      return true;
    case kMapNameId:
      editMapName();
      return true;
    case kMoreInfoId:
      show_help_context(kMoreInfoContext);
      return true;
    case kHelpId:
      show_help_context(kHelpContext);
      return true;
    case kStopId:
      // Stop leaves applied_ unset, so the element keeps its attributes, and the description link
      // prepared so far is given up before the check ends.
      stopped_ = true;
      dropPendingLink();
      stop_accessibility_check();
      return true;
    default:
      return true;
  }
}

std::optional<std::string> ImagePropertiesDialog::sizeValueError(const EditableRules* rules, const char* attribute,
                                                                 const std::string& value) {
  // An empty size is acceptable, as it means the attribute is to be removed.
  if (!rules || value.empty()) return std::nullopt;
  int definition = rules->attributeIndexByName(rules->elementIndexByName("IMG"), attribute);
  // An attribute the rules do not declare for IMG has nothing to be checked against and passes.
  if (definition < 0) return std::nullopt;
  // The parser works on a copy, so the caller's text stays as typed.
  std::string checked = value;
  auto result = sgml_parser().checkAttributeValueSyntax(checked, rules->attributeDeclaredValue(definition), true, -1);
  if (!result || result->error == 0) return std::nullopt;
  return result->message;
}

bool ImagePropertiesDialog::acceptSizes() {
  const EditableRules* rules = window_.document() ? window_.document()->elementRules() : nullptr;
  // Width is checked before height and the first refusal ends the loop, so one message is shown at
  // a time. With both wrong, the height is reported only after the width has been put right.
  for (auto [id, name] : {std::pair{kWidthId, "WIDTH"}, std::pair{kHeightId, "HEIGHT"}}) {
    std::string value = field(id);
    std::optional<std::string> error = sizeValueError(rules, name, value);
    if (!error) continue;
    show_wrapped_error(*error);
    if (auto* edit = dynamic_cast<EditTextItem*>(editItemById(id))) edit->selectText(0, static_cast<int>(value.size()));
    return false;
  }
  // Reached only when both sizes pass; editImageProperties reads this flag to decide whether
  // anything is written.
  applied_ = true;
  markApplied();
  return true;
}

void ImagePropertiesDialog::choose() {
  ValueChooser chooser = html_view_hooks().chooseImageUrl;
  // Without an installed chooser this acts like a cancelled choice and leaves the fields alone.
  const char* chosen = chooser ? chooser(field(kSourceId).c_str(), handle()) : nullptr;
  if (!chosen) return;
  std::string url = chosen;
  setItemText(kSourceId, url.c_str());
  int width = 0, height = 0;
  std::optional<std::string> path = make_absolute_url(url.c_str(), window_.baseHref());
  // A relative address is resolved against the page's base before the file is measured. If that
  // fails, both sizes are emptied below, so those of the previous picture do not stay with the new
  // one.
  bool measured = path && imageFileDimensions(path->c_str(), width, height);
  setItemText(kWidthId, measured ? std::to_string(width).c_str() : "");
  setItemText(kHeightId, measured ? std::to_string(height).c_str() : "");
  enableItems();
}

void ImagePropertiesDialog::editLongDescription() {
  std::string source = field(kSourceId);
  if (source.empty()) return;
  std::optional<std::string> path = make_absolute_url(source.c_str(), window_.baseHref());
  DocNode* image = selectedImage();
  // An address that cannot be made absolute is passed on as typed. The node after the image is
  // worked out only when an image is selected.
  editDescription(window_, path.value_or(source), descriptions::ObjectKind::Image, image,
                  image ? node_after(window_, image) : nullptr);
}

void ImagePropertiesDialog::editMapName() {
  // Three things can end this without a change: no map record, cancelled options, or a command
  // that does not succeed. remapped_ is set only past all three.
  std::optional<HtmlView::MapExchange> record = window_.editImageMap();
  if (!record) return;
  // This function owns the exchange; the request holds a bare pointer to it, so it must live until
  // the dispatch returns.
  auto exchange = std::make_unique<MapExchange>(map_exchange_of(*record));
  if (!run_image_map_options(*exchange, handle())) return;
  // The image is noted before the command runs, while the selection still points at it.
  DocNode* image = selectedImage();
  CommandRequest request(cmd::kEditImageMap, exchange.get());
  if (dispatch_command(&window_, request)) remapped_ = image;
}

void ImagePropertiesDialog::applyTo(ElementNode& element, const EditableRules& rules) {
  std::string source = field(kSourceId);
  // A typed absolute path stands for the file: the page holds its URL.
  if (!source.empty() && source[0] == '/') source = file_path_to_url(source);
  write_field(element, rules, "SRC", source);
  write_field(element, rules, "ALT", field(kAltId));
  write_field(element, rules, "ALIGN", field(kAlignId));
  write_field(element, rules, "WIDTH", field(kWidthId));
  write_field(element, rules, "HEIGHT", field(kHeightId));
}

bool editImageProperties(HtmlView& window, ElementNode& element, bool checkMode) {
  ImagePropertiesDialog dialog(window, checkMode, main_window());
  // Filling comes first because show returns only when the dialog is finished.
  dialog.fill();
  dialog.show(true);
  const EditableRules* rules = window.document() ? window.document()->elementRules() : nullptr;
  // Cancel, Skip and Stop all end here, as does a document without rules: the pending link is
  // dropped and the element stays untouched.
  if (!dialog.applied() || !rules) {
    dialog.dropPendingLink();
    return false;
  }
  // The map command changed the image's USEMAP and ISMAP meanwhile: the
  // element (a copy made before) takes them, so that applying it keeps them.
  if (ElementNode* image = as_element_node(dialog.remappedImage()); image && image != &element)
    for (const char* name : {"USEMAP", "ISMAP"}) {
      // An attribute missing from the image is removed from the copy as well; otherwise applying
      // the copy would bring back a map reference the command had taken away.
      if (has_specified(*image, *rules, name))
        set_attribute(element, *rules, name, specified_text(*image, *rules, name));
      else
        remove_attribute(element, *rules, name);
    }
  // The attributes go onto the element before the description link is put into the window's
  // document.
  dialog.applyTo(element, *rules);
  dialog.applyDescriptionLink(window);
  return true;
}

int refreshEditImageDialog(int value) { return value; }
