/*
 * Shows an APPLET's properties in a modal dialog and turns the fields into attribute values or
 * markup. The entry points at the bottom fill a Setup; the dialog is then constructed, filled,
 * shown and asked whether it was cancelled, in that order. Where OK carries a command, that
 * command gets the dialog and can take the result through applyToElement, appletTag and
 * alternateContent; for a dropped file the entry point calls appletTag itself. A description
 * written meanwhile stays a pending link, dropped on cancel and otherwise put into the page or
 * appended to the markup.
 */
#include "features/controls/applet_properties_dialog.h"

#include <cstring>
#include <iterator>
#include <strings.h>

#include "app/shell/app_state.h"
#include "commands/html/html_attribute_command.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "features/forms/form_fields.h"
#include "features/images/accessibility_prompts.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/label_item.h"
#include "gui/toolkit/pointer_button_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/url.h"
#include "views/html/html_view.h"

using namespace applet_dialog;

namespace {

constexpr const char* kAlignments[] = {"LEFT",      "RIGHT",    "TOP",      "TEXTTOP", "MIDDLE",
                                       "ABSMIDDLE", "BASELINE", "BOTTOM",   "ABSBOTTOM"};
constexpr int kGroupWidth = 56;

// The items' attributes: what the dialog applies and the order of the
// attributes in a new applet's markup.
struct Attribute {
  int32_t id;
  const char* name;
};
// fill() reads this table and applyToElement() writes it back, so an entry here is both shown and
// saved; its id needs an item made in build().
constexpr Attribute kApplied[] = {{kIdId, "ID"},         {kAltId, "ALT"},         {kWidthId, "WIDTH"},
                                  {kHeightId, "HEIGHT"}, {kHSpaceId, "HSPACE"},   {kVSpaceId, "VSPACE"},
                                  {kNameId, "NAME"},     {kAlignId, "ALIGN"}};
// Names the same attributes as kApplied in another order. One added to a single table would be
// missing either from new markup or from edits to an existing applet.
constexpr Attribute kMarkupOrder[] = {{kIdId, "ID"},         {kAltId, "ALT"},     {kNameId, "NAME"},
                                      {kWidthId, "WIDTH"},   {kHeightId, "HEIGHT"}, {kAlignId, "ALIGN"},
                                      {kHSpaceId, "HSPACE"}, {kVSpaceId, "VSPACE"}};

ButtonItem* button(DialogBase* dialog, int32_t id, const char* caption, bool closes) {
  return new ButtonItem(caption, nullptr, nullptr, id, dialog, closes, 0);
}

size_t last_separator(const std::string& path) { return path.find_last_of("/\\"); }

// The folder with its closing separator.
std::string folder_of(const std::string& path) {
  size_t at = last_separator(path);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

HtmlView* active_html_window() { return dynamic_cast<HtmlView*>(active_document()); }

// The first element inside the APPLET that is not a PARAM.
DocNode* first_content_element(HtmlView& window, DocNode* applet) {
  int param = window.elementIdByName("PARAM");
  for (DocNode* child = applet ? applet->firstChild() : nullptr; child; child = child->next())
    if (child->isElement() && child->elementId() != param) return child;
  return nullptr;
}

void run(HtmlView& window, const AppletDialog::Setup& setup, const char* title) {
  AppletDialog dialog(main_window(), window, setup);
  dialog.setTitle(title);
  dialog.fill();
  dialog.show(true);
  if (dialog.cancelled()) {
    dialog.dropPendingLink();
    return;
  }
  dialog.markApplied();
  dialog.applyDescriptionLink(window);
}

AppletDialog::Setup setup_of(bool newApplet, CommandRequest& request) {
  AppletDialog::Setup setup;
  setup.newApplet = newApplet;
  if (const char* file = request.stringArg(); newApplet && file) setup.classFile = file;
  return setup;
}

bool is_class_file(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  // A dot before the last slash belongs to a folder, as in "/lib.class/readme". A backslash needs
  // no test, because "class\readme" matches neither extension.
  if (!dot || (slash && slash > dot)) return false;
  return strcasecmp(dot + 1, "CLASS") == 0 || strcasecmp(dot + 1, "CLA") == 0;
}

}  // namespace

std::string file_name_of(const std::string& path) {
  size_t at = last_separator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string applet_id_of(const std::string& path) {
  std::string name = file_name_of(path);
  // Cuts at the first dot, not the last: "My Clock.v2.class" becomes "My Clock" here and "MyClock"
  // once the blanks are gone. Without a dot, find() gives npos and the whole name stays.
  name = name.substr(0, name.find('.'));
  std::string id;
  for (char c : name)
    if (c != ' ') id += c;
  return id;
}

std::string escaped_attribute_text(const std::string& text) {
  std::string out;
  // One pass over the input, so the "&" of a reference just written is not escaped again.
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else out += c;
  }
  return out;
}

// accessible_ is read once, so build(), fill() and the readers of the content item agree on which
// items exist. build() needs setup_ and accessible_ and therefore runs in the body, after they are
// set.
AppletDialog::AppletDialog(win::HWND parent, HtmlView& window, const Setup& setup)
    : DescribedObjectDialog(setup.checking ? kCheckTitle : kTitle, parent, nullptr, nullptr, -1, true),
      window_(window),
      setup_(setup),
      accessible_(getrc_int_bounded("accessibility_prompting", 0, 0, 2) != 0) {
  build();
}

void AppletDialog::build() {
  // With prompting, the ALT slot stays null here because buildAccessibilityGroup() makes the item
  // with that id.
  DialogItem* column[] = {new_edit_text(this, kIdId, "&ID:", 40, nullptr, nullptr),
                          accessible_ ? nullptr : new_edit_text(this, kAltId, "Alternate &Text:", 40, nullptr, nullptr),
                          new_edit_text(this, kWidthId, "&Width:", 15, nullptr, nullptr),
                          new_edit_text(this, kHeightId, "H&eight:", 15, nullptr, nullptr),
                          new_edit_text(this, kHSpaceId, "HS&pace:", 15, nullptr, nullptr),
                          new_edit_text(this, kVSpaceId, "&VSpace:", 15, nullptr, nullptr),
                          new_edit_text(this, kNameId, "&Name:", 15, nullptr, nullptr),
                          new_edit_stack(this, kAlignId, "A&lignment:", 16, nullptr, nullptr)};
  alignLabelledColumn(column, static_cast<int>(std::size(column)), nullptr, nullptr);
  for (int i = 0; i < static_cast<int>(std::size(kAlignments)); ++i) addEditStackEntry(kAlignId, kAlignments[i], i);
  DialogItem* last = column[std::size(column) - 1];
  if (accessible_) {
    buildAccessibilityGroup(last);
    last = findItem(kDescriptionId);
  }
  // Command 0 stands for a drop: OK then only closes the dialog, and appletTagForClassFile() reads
  // the markup afterwards.
  int16_t command = setup_.forDrop ? 0 : setup_.newApplet ? cmd::kInsertJavaApplet : cmd::kEditAppletParams;
  // The cast selects the AppletPropertiesDialog base, whose address can differ from that of the
  // dialog object because the class has two bases.
  DialogItem* ok = command ? new PointerButtonItem(" OK ", kOkId, this, command, static_cast<AppletPropertiesDialog*>(this))
                           : button(this, kOkId, " OK ", true);
  DialogItem* row[] = {ok, button(this, kCancelId, "Cancel", true), add_help_button(nullptr, this),
                       setup_.checking && accessible_ ? button(this, kStopId, "St&op", true) : nullptr};
  layoutButtons(row, static_cast<int>(std::size(row)), last, nullptr, false);
  setDefaultButton(kOkId);
  setFocusItem(setup_.focusItem);
}

void AppletDialog::buildAccessibilityGroup(DialogItem* below) {
  LabelItem* group = new_heading(this, kGroupHeadingId, "Accessibility", true, kGroupWidth);
  group->placeBelow(below, false);
  group->placeRightOf(nullptr, false);
  LabelItem* altHeading = new_heading(this, kAltHeadingId, "Alternate Text", false, kGroupWidth);
  altHeading->placeBelow(group, false);
  altHeading->placeRightOf(nullptr, false);
  LabelItem* altLabel = new_heading(this, kAltLabelId, "Alternate Text:", false, 16);
  altLabel->placeBelow(altHeading, false);
  altLabel->placeRightOf(nullptr, false);
  DialogItem* alt = new_edit_text(this, kAltId, "", 40, altHeading, altLabel);
  LabelItem* contentHeading = new_heading(this, kContentHeadingId, "Alternate Content", false, kGroupWidth);
  contentHeading->placeBelow(alt, false);
  contentHeading->placeRightOf(nullptr, false);
  LabelItem* contentLabel = new_heading(this, kContentLabelId, "Alternate Content:", false, 16);
  contentLabel->placeBelow(contentHeading, false);
  contentLabel->placeRightOf(nullptr, false);
  DialogItem* content = new_edit_text(this, kContentId, "", 40, contentHeading, contentLabel);
  ButtonItem* describe = button(this, kDescriptionId, "&Description...", false);
  describe->placeBelow(content, false);
  describe->placeRightOf(contentLabel, false);
  ButtonItem* more = button(this, kMoreInfoId, "&More Info...", false);
  more->placeBelow(content, false);
  more->placeRightOf(describe, false);
  setItemText(kAltId, kAltPlaceholder);
}

DocNode* AppletDialog::currentApplet() {
  return window_.findAncestorElement(html_selected_node(window_.selection()), window_.appletId());
}

std::string AppletDialog::field(int32_t id) {
  const char* text = getItemText(id);
  return text ? text : "";
}

void AppletDialog::fill() {
  if (setup_.newApplet) {
    setItemText(kIdId, applet_id_of(setup_.classFile).c_str());
    // The alternate text is cleared too, so enableOk() finds an empty focus item when a check on a
    // new applet starts there.
    for (int id : {kAltId, kHSpaceId, kNameId, kVSpaceId}) setItemText(id, "");
    setItemText(kWidthId, "100");
    setItemText(kHeightId, "100");
    if (accessible_) setItemText(kContentId, kContentPlaceholder);
    return;
  }
  ElementNode* applet = as_element_node(currentApplet());
  const EditableRules* rules = window_.document() ? window_.document()->elementRules() : nullptr;
  if (!applet || !rules) return;
  BuilderAttributeRules attributes(*rules);
  for (const Attribute& a : kApplied) {
    // Reset for each attribute, so one that is absent clears its item instead of repeating the
    // value before it.
    const char* value = nullptr;
    applet->getAttribute(a.name, attributes, &value);
    setItemText(a.id, value ? value : "");
  }
  // Comes after the loop, which has just emptied the item if the applet has no ALT.
  if (field(kAltId).empty()) setItemText(kAltId, kAltPlaceholder);
  if (!accessible_) return;
  DocNode* content = first_content_element(window_, applet);
  bool paragraph = content && content->elementId() == window_.pId();
  shownContent_ = paragraph ? own_text(content) : "";
  // Editable when there is no content element or a P without child nodes. A P holding, say, an
  // image, or a TABLE in its place, leaves the item disabled.
  contentEditable_ = !content || (paragraph && !content->firstChild());
  setItemText(kContentId, shownContent_.c_str());
  setItemEnabled(contentEditable_, kContentId);
}

// No value means leave the content alone; an empty string means the user cleared it. Changing
// "Clock" to "" returns "", while leaving "Clock" returns no value. A new applet's content goes
// through appletTag() instead.
std::optional<std::string> AppletDialog::alternateContent() {
  if (!accessible_ || setup_.newApplet || !contentEditable_) return std::nullopt;
  std::string typed = field(kContentId);
  if (typed == shownContent_) return std::nullopt;
  return typed;
}

void AppletDialog::updateAllItems() {
  DescribedObjectDialog::updateAllItems();
  if (!setup_.checking) return;
  // Selecting the whole text lets the first key typed replace a placeholder; the cast gives null,
  // and the step is skipped, if the item is not an edit text.
  if (auto* focus = dynamic_cast<EditTextItem*>(editItemById(setup_.focusItem)))
    focus->selectText(0, static_cast<int>(field(setup_.focusItem).size()));
  enableOk();
}

void AppletDialog::enableOk() {
  if (setup_.checking) setItemEnabled(!field(setup_.focusItem).empty(), kOkId);
}

void AppletDialog::afterCommand(int32_t, int32_t, int32_t) { enableOk(); }

// Each case returns true, so nothing here holds the dialog open; the switch matters for its side
// effects.
bool AppletDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kOkId:
      // The only place that clears the flag, which starts out true, so a dialog that goes away
      // without OK counts as cancelled.
      cancelled_ = false;
      return true;
    case kHelpId:
      show_help_context(kHelpContext);
      return true;
    case kDescriptionId:
      editLongDescription();
      return true;
    case kMoreInfoId:
      show_help_context(kMoreInfoContext);
      return true;
    case kStopId:
      stop_accessibility_check();
      [[fallthrough]];
    case kCancelId:
      cancelled_ = true;
      dropPendingLink();
      return true;
    default:
      return true;
  }
}

void AppletDialog::editLongDescription() {
  // For an existing applet the path is CODEBASE, a slash and CODE: "classes" and "Clock.class"
  // give "classes/Clock.class", made absolute against the page's base, or kept as joined if that
  // fails.
  std::string path = setup_.classFile;
  DocNode* applet = setup_.newApplet ? nullptr : currentApplet();
  if (path.empty()) {
    ElementNode* element = as_element_node(applet);
    const EditableRules* rules = window_.document() ? window_.document()->elementRules() : nullptr;
    if (!element || !rules) return;
    std::string joined = specified_text(*element, *rules, "CODEBASE") + "/" + specified_text(*element, *rules, "CODE");
    path = make_absolute_url(joined.c_str(), window_.baseHref()).value_or(joined);
  }
  DocNode* after = nullptr;
  // Finds the node following the applet's whole subtree by climbing until some ancestor has a next
  // sibling; stays null at the end of the tree or for a new applet.
  for (DocNode* n = applet; n && !after; n = n->parent()) after = n->next();
  editDescription(window_, path, descriptions::ObjectKind::Applet, applet, after);
}

ElementNode* AppletDialog::applyToElement(const ElementNode& applet, const EditableRules& rules) {
  ElementNode* copy = copy_with_attributes(applet);
  for (const Attribute& a : kApplied) write_field(*copy, rules, a.name, field(a.id));
  return copy;
}

std::string AppletDialog::appletTag() {
  std::string tag = "<APPLET";
  if (!setup_.classFile.empty()) {
    std::string codebase = url_relative_to_document(folder_of(setup_.classFile), window_.baseHref());
    // The page's own folder.
    if (codebase.empty()) codebase = "./";
    tag += " CODE=\"" + escaped_attribute_text(file_name_of(setup_.classFile)) + "\" ";
    tag += " CODEBASE=\"" + escaped_attribute_text(codebase) + "\" ";
  }
  // Empty fields write no attribute: an applet left at the defaults of fill() gets WIDTH="100" and
  // HEIGHT="100" but no HSPACE. The blanks around each attribute keep it apart from its
  // neighbours.
  for (const Attribute& a : kMarkupOrder) {
    std::string value = field(a.id);
    if (!value.empty()) tag += std::string(" ") + a.name + "=\"" + escaped_attribute_text(value) + "\" ";
  }
  tag += ">";
  if (accessible_)
    if (std::string content = field(kContentId); !content.empty()) tag += " <P>" + escaped_attribute_text(content) + "</P> ";
  return tag + "</APPLET>";
}

void editAppletProperties(bool show, bool newApplet, CommandRequest& request) {
  HtmlView* window = active_html_window();
  if (!show || !window) return;
  run(*window, setup_of(newApplet, request), kTitle);
}

void checkAppletAccessibility(bool show, bool newApplet, CommandRequest& request, bool alternateTextFirst) {
  HtmlView* window = active_html_window();
  if (!show || !window) return;
  AppletDialog::Setup setup = setup_of(newApplet, request);
  setup.checking = true;
  // Repeats the constructor's test, because the content item exists only with prompting on;
  // otherwise the focus falls to the alternate text.
  bool content = !alternateTextFirst && getrc_int_bounded("accessibility_prompting", 0, 0, 2) != 0;
  setup.focusItem = content ? kContentId : kAltId;
  run(*window, setup, kCheckTitle);
}

std::optional<std::string> appletTagForClassFile(const char* path) {
  HtmlView* window = active_html_window();
  if (!window || !is_class_file(path)) return std::nullopt;
  AppletDialog::Setup setup;
  setup.newApplet = true;
  setup.forDrop = true;
  setup.classFile = path;
  // run() is not used here, as it would put the description link into the window rather than into
  // the returned markup.
  AppletDialog dialog(main_window(), *window, setup);
  dialog.fill();
  dialog.show(true);
  if (dialog.cancelled()) {
    dialog.dropPendingLink();
    return std::nullopt;
  }
  // The applet is not in the page yet: its new D-link goes in with it.
  std::string markup = dialog.appletTag();
  if (const std::optional<std::string>& link = dialog.pendingLink()) markup += *link;
  return markup;
}
