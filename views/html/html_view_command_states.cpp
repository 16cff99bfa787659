// The HTML window's command states and menu texts: after the general
// states of the document window, the HTML rules grey what the HTML
// dispatcher would refuse, press the formatting toolbar's buttons and
// give the toggling items their texts and check marks.
#include "views/html/html_view.h"

#include <strings.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "views/window/toolbar_button_states.h"
#include "views/window/view_window.h"

namespace {

using Commands = std::initializer_list<int16_t>;

// Refused while the selection concerns the page structure (codes 2, 3).
constexpr Commands kSkeletonCommands = {
    207, 209, 215, 193, 220, 248, 211, 200, 241, 245, 425, 426, 424, 16,  218, 417, 304, 306,
    307, 48,  336, 337, 338, 225, 37,  10,  246, 228, 199, 231, 242, 232, 195, 219, 213, 217,
    247, 237, 206, 214, 362, 364, 363, 190, 61,  226, 204, 216, 205, 221, 223, 229};
// Refused anywhere but inside the page's content (codes other than 0).
constexpr Commands kStructureCommands = {cmd::kSplit, cmd::kRemove, cmd::kChange, cmd::kChangeMarkupFromFind};
// Refused while HEAD or BODY is selected (code 3).
constexpr Commands kDeleteCommands = {cmd::kCut, cmd::kClear, cmd::kInsertComment};
// Used twice in updateCommandStates: enabled or greyed as a group by whether the selection lies in
// BODY, then greyed again near the end when a design-time control is at the selection.
constexpr Commands kFormControlCommands = {
    cmd::kInsertTextInput,  cmd::kInsertPasswordInput, cmd::kInsertCheckboxInput, cmd::kInsertRadioInput,
    cmd::kInsertSubmitInput, cmd::kInsertResetInput,   cmd::kInsertButtonInput,   cmd::kInsertImageInput,
    cmd::kInsertFileInput,  cmd::kInsertHiddenInput,   cmd::kInsertTextarea,      cmd::kInsertSelect,
    cmd::kInsertDropDownMenu};
// Enabled without any condition once a document is open. They are set after the structure rules,
// so a selected HEAD or BODY does not grey them.
constexpr Commands kAlwaysCommands = {cmd::kLaunchBrowser1, cmd::kLaunchBrowser2, cmd::kLaunchBrowser3,
                                      cmd::kLaunchBrowser4, cmd::kForwardDoc,     cmd::kBackDoc};
// Greyed in a page that holds a design-time control at the selection.
constexpr Commands kDesignTimeControlCommands = {
    265, 264, 27,  93,  244, 197, 101, 364, 362, 363, 190, 61,  216, 226, 204, 205, 221, 97,  84,  214, 94,
    215, 193, 220, 248, 200, 245, 211, 241, 425, 426, 424, 16,  218, 192, 225, 104, 92,  436, 365, 355, 370};
// For a caret, canInsertFont answers for the whole group; a selected range enables all of them
// without asking. The seven character styles of kCharacterStyles are in here too, because that
// table only drives pressed buttons and check marks, not enabling.
constexpr Commands kFontCommands = {cmd::kSetFontSize,         cmd::kSetFontColor,       cmd::kSetFontFace,
                                    cmd::kChangeFont,          cmd::kIncrementFontSize,  cmd::kDecrementFontSize,
                                    cmd::kInsertBold,          cmd::kInsertItalic,       cmd::kInsertUnderline,
                                    cmd::kInsertEmphasis,      cmd::kInsertCitation,     cmd::kInsertTeletype,
                                    cmd::kInsertStrong};
// Enabled together, and only for an image whose SRC is present and not empty.
constexpr Commands kImageMapCommands = {cmd::kShowImage,
                                        cmd::kEditImageMap,
                                        cmd::kImageMapToolCircle,
                                        cmd::kImageMapToolHighlightHotspots,
                                        cmd::kImageMapToolPolygon,
                                        cmd::kImageMapToolRectangle,
                                        cmd::kImageMapToolSelect};

// The character-style commands, the element each one stands for.
struct CharacterStyle {
  int16_t command;
  const char* element;
};
// Read by updateCommandStates for the pressed buttons and by setupMenu for the check marks, so one
// row serves both. A style added here must also go into kFontCommands, or its enabling is not
// decided with the others.
constexpr CharacterStyle kCharacterStyles[] = {
    {cmd::kInsertBold, "B"},     {cmd::kInsertItalic, "I"},   {cmd::kInsertUnderline, "U"},
    {cmd::kInsertEmphasis, "EM"}, {cmd::kInsertStrong, "STRONG"}, {cmd::kInsertCitation, "CITE"},
    {cmd::kInsertTeletype, "TT"}};

// The alignment commands and the ALIGN value each one stands for.
struct Alignment {
  int16_t command;
  const char* value;
};
// The values are compared without regard to case, so align="center" in the page matches CENTER. A
// value outside the table, such as "justify", matches no row and leaves all three unmarked.
constexpr Alignment kAlignments[] = {
    {cmd::kSetLeftAlign, "LEFT"}, {cmd::kSetCenterAlign, "CENTER"}, {cmd::kSetRightAlign, "RIGHT"}};

// Null counts as not an affix, which is what ends the backward walk over siblings in
// updateCommandStates when it runs off the front.
bool is_affix(const DocNode* node) { return node && node->nodeKind() == NodeKind::Affix; }

}  // namespace

// Writes the state outright, with no regard to what was set before. updateCommandStates relies on
// this: its later groups override its earlier ones.
void HtmlView::setCommandStates(std::initializer_list<int16_t> commands, bool enabled) {
  for (int16_t command : commands) setCommandState(command, enabled ? 1 : 0);
}

// A missing ALIGN becomes an empty string, which equals none of the values in kAlignments, so
// callers can compare without a null check.
std::string HtmlView::alignValue(DocNode* block) {
  const char* align = attribute(block, "ALIGN");
  return align ? align : "";
}

// Decides Follow Link: with writable true for editing, false for viewing. The absolute form of the
// link is tried first; if that file fails the test, the address as written is tried again below
// the configured document folder.
bool HtmlView::linkNamesFile(DocNode* node, bool writable) {
  auto usable = [writable](const std::string& path) {
    return writable ? file_writable(path.c_str()) : file_readable(path.c_str());
  };
  std::optional<std::string> text = selectedLinkUrl();
  std::optional<std::string> absolute = absoluteLinkUrl(node);
  // With no absolute form there is no file to test, so editing is refused at once and viewing
  // needs only an address that is not empty.
  if (!absolute) {
    // An outside address is shown by the browser.
    return !writable && text && !text->empty();
  }
  if (usable(*absolute)) return true;
  if (!text) return false;
  // The slash makes the setting a folder to resolve against: "docs" gives "docs/", and with
  // nothing set the result is "./".
  std::string folder = getrc_string("document_path", ".").value_or(".") + "/";
  std::optional<std::string> again = make_absolute_url(text->c_str(), folder);
  return again && usable(*again);
}

// The order of the steps matters, since a later setting replaces an earlier one: general states
// first, then the selection's own rules, then the greying for page structure and design-time
// controls, and last the few commands that are turned back on. Move a block and its result can be
// overwritten.
void HtmlView::updateCommandStates() {
  // Every state below asks about the same selection of an unchanged page.
  RulesChecker::QueryRun queries(document() && hasRules() ? &document()->rulesChecker() : nullptr);
  DocView::updateCommandStates();
  // Without a document only the general states of the base class stand.
  if (!document()) return;
  const DocLocation& at = selection();
  DocNode* node = at.node();
  auto set = [this](int16_t command, bool enabled) { setCommandState(command, enabled ? 1 : 0); };

  const bool designTimeControl = hasDesignTimeControl();
  set(cmd::kEditDtcProperties, designTimeControl);
  // The offers' items come with the offers; the preview is always there.
  set(cmd::kMosaicPreview, true);

  // A caret in text stands in the element that holds the text.
  const bool inElement =
      node && (node->isElement() || (node->nodeKind() == NodeKind::Text && node->parent() &&
                                     node->parent()->isElement()));
  // A missing node makes this false, so everything that depends on it is greyed.
  const bool inBody = inElement && findAncestorElement(node, bodyId());
  set(cmd::kInsertHorizontalRule, inBody);
  set(cmd::kInsertImage, inBody);
  set(cmd::kInsertTable, inBody);
  // Insert > Line Break: where the rules take a BR (as its dispatcher row asks).
  const int br = elementIdByName("BR");
  set(cmd::kInsertBreak, hasRules() && br >= 0 && !isReadOnlyAt() && canInsert(at, br, false) == 2);
  // Form controls need only the body, not a surrounding FORM. Inserting a FORM has one more
  // condition, that the selection is not already within one, since forms do not nest.
  setCommandStates(kFormControlCommands, inBody);
  set(cmd::kInsertForm, inBody && !findAncestorElement(node, formId()));
  set(cmd::kEditInputAttrs, isFormControl(node));
  // Only ever turned on here; without rules the state left by the base class remains.
  if (hasRules()) set(cmd::kValidateAccessibility, true);
  // Changing the decor needs a META named NV.DECOR in the head, and its CONTENT must not be empty.
  DocNode* decor = findHeadElementWithAttribute("META", "NAME", "NV.DECOR");
  const char* decorContent = attribute(decor, "CONTENT");
  set(cmd::kChangeDecor, decorContent && *decorContent);
  setCommandStates({cmd::kInfuseScriptbuilder, cmd::kDocumentProperties, cmd::kWwwPublish, cmd::kShowUrls,
                    cmd::kShowInlineImages},
                   true);

  // Lists: the nearest item, or the first item of a selected range in a list.
  DocNode* item = nearestListItem(node);
  // Applies when the range's node is the list itself. With the second and third LI of a UL
  // selected, the item becomes the second LI.
  if (!item && node && node->isElement() && isListElementId(node->elementId()) && !at.isCaret())
    item = at.firstChildInRange();
  set(cmd::kListPromote, item != nullptr);
  // Demoting needs a sibling in front of the item. Affix nodes are skipped, so an item with only
  // affixes before it counts as first and can be promoted but not demoted.
  DocNode* before = item ? item->previous() : nullptr;
  while (is_affix(before)) before = before->previous();
  set(cmd::kListDemote, before != nullptr);

  set(cmd::kChangeTableCellType, nearestTableCell(node) != nullptr);
  const bool image = isImageElement(node);
  const char* source = image ? attribute(node, "SRC") : nullptr;
  setCommandStates(kImageMapCommands, source && *source);
  const bool inTable = findAncestorElement(node, elementId(kTable)) != nullptr;
  set(cmd::kEditTable, inTable);
  set(cmd::kInsertCaption, inTable);
  // This window answers these two with nothing (the Edit Table palette and
  // its dialogs change a table here): a menu item that does nothing is grey.
  setCommandStates({cmd::kCellProperties, cmd::kTableProperties}, false);

  // A caret has to be asked whether a FONT may go there; a range is taken as fit for all font
  // commands.
  setCommandStates(kFontCommands, at.isCaret() ? canInsertFont() : true);

  set(cmd::kInsertOleControl, canInsertQuietly(objectId()));
  set(cmd::kInsertDtcControl, canInsertQuietly(dtcId()));
  set(cmd::kInsertDatabaseConnectorWizard, canInsertQuietly(dtcId()));
  set(cmd::kInsertJavaApplet, canInsertQuietly(appletId()));
  set(cmd::kEditObjectParams, hasObject());
  set(cmd::kShowObjectMarkup, hasObject());
  set(cmd::kEditAppletParams, hasApplet());

  // The code widens the greying step by step: 0 greys nothing here, 1 greys split, remove and
  // change, 2 adds the skeleton commands, and 3 adds cut, clear and insert comment.
  const int structure = htmlStructureClass(at);
  if (structure <= 1)
    setCommandStates({cmd::kInsertFromToolbar, cmd::kToolbarDlBtn, cmd::kToolbarOlBtn, cmd::kToolbarUlBtn,
                      cmd::kChangeBlock},
                     true);
  else
    setCommandStates(kSkeletonCommands, false);
  if (structure != 0) setCommandStates(kStructureCommands, false);
  if (structure == 3) setCommandStates(kDeleteCommands, false);

  const bool anchorOrParagraph = canInsertAnchorOrParagraph();
  set(cmd::kInsertAnchor, anchorOrParagraph);

  // Pressed shows that the selection is inside the element; it is independent of whether the
  // command is enabled.
  for (const CharacterStyle& style : kCharacterStyles)
    redraw_command_buttons(style.command, checkIfInside(style.element) ? kButtonPressed : kButtonReleased);
  // One list is tested against both kinds, so at most one of the two buttons is pressed, and a
  // list of another kind presses neither.
  DocNode* list = nearestList(node);
  redraw_named_toolbar_buttons("OL", isElement(list, olId()) ? kButtonPressed : kButtonReleased);
  redraw_named_toolbar_buttons("UL", isElement(list, ulId()) ? kButtonPressed : kButtonReleased);
  const bool invisibles = mainView() && mainView()->showInvisibles();
  redraw_command_buttons(cmd::kShowInvisibles, invisibles ? kButtonPressed : kButtonReleased);

  set(cmd::kInsertNameLocation, isAnchor(node) || isUnnamedAnchor(node));
  // Without a pending link start, connect-link has nothing to link to.
  auto pending = html_view_hooks().hasPendingLinkStart;
  set(cmd::kConnectLink, (!pending || pending()) &&
                             ((structure <= 1 && anchorOrParagraph) || canInsert(at, pId(), false) == 2 ||
                              isAnchor(node)));

  // The file tests run only for an image or a node with a link attribute; a negative first entry
  // means the node has none.
  if (image || (node && linkAttributeOf(node).front() >= 0)) {
    set(cmd::kFollowLinkEdit, linkNamesFile(node, true));
    set(cmd::kFollowLinkView, linkNamesFile(node, false));
  } else {
    setCommandStates({cmd::kFollowLinkEdit, cmd::kFollowLinkView}, false);
  }
  set(cmd::kEditUrl, node && linkAttributeOf(node).front() >= 0);
  set(cmd::kEditImageAttrs, image);
  set(cmd::kValidateEditImageAttrs, image);

  const bool frameset = topFrameset() != nullptr;
  set(cmd::kEditFrames, frameset);
  set(cmd::kConvertToFrames, !frameset);
  setCommandStates(kAlwaysCommands, true);

  // With an alignable block the three commands are enabled; without one their states are left as
  // they were and only the buttons are released.
  DocNode* block = alignableAncestor();
  const std::string align = block ? alignValue(block) : std::string();
  for (const Alignment& a : kAlignments) {
    if (block) set(a.command, true);
    const bool pressed = block && strcasecmp(align.c_str(), a.value) == 0;
    redraw_command_buttons(a.command, pressed ? kButtonPressed : kButtonReleased);
  }

  // Must follow the rules above, because several of them have just enabled commands that these two
  // lists grey.
  if (designTimeControl) {
    setCommandStates(kDesignTimeControlCommands, false);
    setCommandStates(kFormControlCommands, false);
  }
  // These come after all the greying and only enable. With a design-time control selected, for
  // instance, its insert command ends enabled even if canInsertQuietly had refused it.
  if (image) set(cmd::kInsertImage, true);
  if (isAnchor(node)) set(cmd::kInsertAnchor, true);
  if (hasApplet()) set(cmd::kInsertJavaApplet, true);
  if (hasObject()) set(cmd::kInsertOleControl, true);
  if (designTimeControl) set(cmd::kInsertDtcControl, true);

  updateStyleCombos();
  // The toolbars follow the HTML rules too.
  applyToolbarStates();
}

// Sets texts and check marks after the base class has set up its menu. Enabling is left to
// updateCommandStates, except for the PDO item, which is added or removed here.
void HtmlView::setupMenu() {
  DocView::setupMenu();
  if (!document()) return;
  DocNode* node = selection().node();
  const bool image = isImageElement(node);
  setMenuItemString(cmd::kValidate, "Check &HTML");
  // The text names what the click will do, so while URLs are shown it reads "Hide".
  setMenuItemString(cmd::kShowUrls, showUrls() ? "Hide U&RLs" : "Show U&RLs");
  setMenuItemString(cmd::kShowInlineImages, showInlineImages() ? "Hide I&nline Images" : "Show I&nline Images");
  setMenuItemString(cmd::kFollowLinkEdit, image ? "&Edit Image File" : "&Edit Linked Item");
  setMenuItemString(cmd::kFollowLinkView, image ? "&View Image File" : "&View Linked Item");
  // Outside an OBJECT the item keeps whatever text it had last.
  if (DocNode* object = findAncestorElement(node, objectId()))
    setMenuItemString(cmd::kShowObjectMarkup,
                      isObjectShownAsControl(object) ? "Sho&w Object as Markup" : "Sho&w ActiveX Control");
  DocNode* table = findAncestorElement(node, elementId(kTable));
  setMenuItemString(cmd::kInsertCaption, tableCaption(table) ? "Select C&aption" : "Insert C&aption");

  // The same tests as for the toolbar buttons, so menu and toolbar agree.
  for (const CharacterStyle& style : kCharacterStyles) checkMenuItem(style.command, checkIfInside(style.element));
  DocNode* block = alignableAncestor();
  const std::string align = block ? alignValue(block) : std::string();
  for (const Alignment& a : kAlignments) checkMenuItem(a.command, block && strcasecmp(align.c_str(), a.value) == 0);
  DocNode* list = nearestList(node);
  checkMenuItem(cmd::kToolbarOlBtn, isElement(list, olId()));
  checkMenuItem(cmd::kToolbarUlBtn, isElement(list, ulId()));
  checkMenuItem(cmd::kToolbarDlBtn, isElement(list, dlId()));

  setMenuItemString(cmd::kEditInputAttrs, formFieldMenuText(node));

  // Read again at each setup, so a changed setting shows the next time. The item is appended only
  // if absent and deleted only if present, which keeps repeated setups from adding it twice.
  const bool offers = getrc_bool("use_open_market", false);
  const bool present = menuHasItem(cmd::kInsertPdo);
  if (offers) {
    if (!present) appendMenuItem(cmd::kInsertElement, "&PDO...", cmd::kInsertPdo);
    setCommandState(cmd::kInsertPdo, 1);
    enableMenuItem(cmd::kInsertPdo, true);
  } else if (present) {
    deleteMenuItem(cmd::kInsertPdo);
  }
}
