/*
 * Builds the main frame's built-in toolbars from static button tables and keeps the browser
 * buttons in step with the configured browsers. create_builtin_toolbars hands each table to
 * create_toolbar_pair, which fills a docked toolbar and a floating twin with the same image strip,
 * combos and buttons. The Standard toolbar differs: its docked half must already be the frame's
 * first toolbar, and its button list is computed from the document-management settings. The
 * browser buttons are refreshed last, through a lookup by toolbar title, so the Browsers pair has
 * to exist by then. Each button's own text records which browser it currently shows.
 */
#include "app/windows/builtin_toolbars.h"

#include <cstring>
#include <string>

#include "app/links/browser_launch.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "gui/toolkit/toolbar_window.h"
#include "h/command_numbers.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/update_area.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_shell_hooks.h"

namespace {

// Serves as both the visible text and a marker: set_browser_button compares a button's text with
// it to see that the empty state is already in place.
constexpr const char* kNoBrowserText = "<Your browser here>";
// Used as the strip of the whole Browsers toolbar and as the fallback picture of a single browser
// button.
constexpr const char* kBlankButtonImage = "blank16x18";

// The Standard toolbar's buttons after the Open button(s).
struct StandardButton {
  const char* tip;
  int16_t command;
  const char* image;
  bool group;
};
// Ids and strip indexes are left out because they depend on how many Open buttons come first. Save
// gets id 102 and index 2 after one of them, id 103 and index 3 after two. Rows must stay in the
// order of the pictures in the strip.
const StandardButton kStandardTail[] = {
    {"Save", cmd::kSave, "save", false},
    {"Find", cmd::kFindAndReplace, "find", true},
    {"Find Next", cmd::kFindNext, "findnext", false},
    {"Spelling", cmd::kCheckSpelling, "spelling", false},
    {"Cut", cmd::kCut, "cut", true},
    {"Copy", cmd::kCopy, "copy", false},
    {"Paste", cmd::kPaste, "paste", false},
    {"Undo", cmd::kUndo, "undo", true},
    {"Redo", cmd::kRedo, "redo", false},
    {"Insert Link", cmd::kInsertAnchor, "insertHyperlink", true},
    {"Insert Image", cmd::kInsertImage, "insertImage", false},
    {"Insert Table", cmd::kInsertTable, "insertTable", false},
    {"Frame Editor", cmd::kEditFrames, "editFrames", false},
    {"Insert Element", cmd::kInsertElement, "insertElement", false},
    {"Quorvel FX Chooser", cmd::kFxChooser, "fxchooser", false},
    {"Back", cmd::kBackDoc, "back", true},
    {"Forward", cmd::kForwardDoc, "forward", false},
    {"Check HTML", cmd::kValidate, "checkHTML", true},
    {"Check for Accessibility", cmd::kValidateAccessibility, "checkForAccess", false},
    {"Show/Hide Invisibles", cmd::kShowInvisibles, "showHideInvis", true},
    {"Help", cmd::kHelp, "help", false},};

// In this table and the ones below, the id is the toolbar's base number plus the strip index, so
// Bold is 200 + 3 = 203. The index counts buttons only; the two combos placed before them take
// none.
const ToolButtonSpec kFormattingButtons[] = {
    {200, "Increase Text Size", cmd::kIncrementFontSize, nullptr, "increaseTextSize", 0, true},
    {201, "Decrease Text Size", cmd::kDecrementFontSize, nullptr, "decreaseTextSize", 1, false},
    {202, "Change Decor", cmd::kChangeDecor, nullptr, "themes", 2, false},
    {203, "Bold", cmd::kInsertBold, "B", "bold", 3, true},
    {204, "Italic", cmd::kInsertItalic, "I", "italic", 4, false},
    {205, "Underline", cmd::kInsertUnderline, "U", "underline", 5, false},
    {206, "Text Color", cmd::kSetFontColor, nullptr, "textColor", 6, false},
    {207, "Left Align", cmd::kSetLeftAlign, nullptr, "leftAlign", 7, true},
    {208, "Center", cmd::kSetCenterAlign, nullptr, "center", 8, false},
    {209, "Right Align", cmd::kSetRightAlign, nullptr, "rightAlign", 9, false},
    {210, "Numbered List", cmd::kToolbarOlBtn, "OL", "numberedList", 10, true},
    {211, "Bulleted List", cmd::kToolbarUlBtn, "UL", "bulletedList", 11, false},
};

const ToolButtonSpec kAdvancedButtons[] = {
    {300, "Insert ActiveX Control", cmd::kInsertOleControl, nullptr, "insertActiveX", 0, true},
    {301, "Insert Java Applet", cmd::kInsertJavaApplet, nullptr, "insertJavaApplet", 1, false},
    {302, "Database Import Wizard", cmd::kInsertDatabaseConnectorWizard, nullptr, "insertDatabase", 2, false},
};

// Insert Table sends the same command as the Standard toolbar's button of that name, so a command
// number alone does not identify one button; the id does.
const ToolButtonSpec kTablesButtons[] = {
    {400, "Insert Table", cmd::kInsertTable, nullptr, "insertTable", 0, true},
    {401, "Table Properties", cmd::kEditTable, nullptr, "tableproperties", 1, false},
    {402, "Insert Row Above", cmd::kInsertRowAbove, nullptr, "insertRowAbove", 2, true},
    {403, "Insert Row Below", cmd::kInsertRowBelow, nullptr, "insertRowBelow", 3, false},
    {404, "Delete Row", cmd::kDeleteRow, nullptr, "deleteRow", 4, false},
    {405, "Insert Column Left", cmd::kInsertColumnLeft, nullptr, "insertColumnLeft", 5, true},
    {406, "Insert Column Right", cmd::kInsertColumnRight, nullptr, "insertColumnRight", 6, false},
    {407, "Delete Column", cmd::kDeleteColumn, nullptr, "deleteColumn", 7, false},
    {408, "Move Row Up", cmd::kMoveRowUp, nullptr, "moveRowUp", 8, true},
    {409, "Move Row Down", cmd::kMoveRowDown, nullptr, "moveRowDown", 9, false},
    {410, "Move Column Left", cmd::kMoveColumnLeft, nullptr, "moveColumnLeft", 10, false},
    {411, "Move Column Right", cmd::kMoveColumnRight, nullptr, "moveColumnRight", 11, false},
    {412, "Merge with Right Cell", cmd::kExtendCellRight, nullptr, "mergeWithRight", 12, true},
    {413, "Merge with Left Cell", cmd::kExtendCellLeft, nullptr, "mergeWithLeft", 13, false},
    {414, "Merge with Upper Cell", cmd::kExtendCellUp, nullptr, "mergeWithUpper", 14, false},
    {415, "Merge with Lower Cell", cmd::kExtendCellDown, nullptr, "mergeWithLower", 15, false},
    {416, "Split Cell into Rows", cmd::kSplitCellRow, nullptr, "splitHorizontal", 16, true},
    {417, "Split Cell into Columns", cmd::kSplitCellColumn, nullptr, "splitVertical", 17, false},
};

// Many rows share kInsertFromToolbar and differ only in the argument, which is what tells the
// command which element to insert. A new row using that command needs its own argument.
const ToolButtonSpec kQuickToolsButtons[] = {
    {900, "Paragraph", cmd::kInsertFromToolbar, "P", "para", 0, true},
    {901, "Heading 1", cmd::kInsertFromToolbar, "H1", "h1", 1, true},
    {902, "Heading 2", cmd::kInsertFromToolbar, "H2", "h2", 2, false},
    {903, "Heading 3", cmd::kInsertFromToolbar, "H3", "h3", 3, false},
    {904, "Heading 4", cmd::kInsertFromToolbar, "H4", "h4", 4, false},
    {905, "Heading 5", cmd::kInsertFromToolbar, "H5", "h5", 5, false},
    {906, "Heading 6", cmd::kInsertFromToolbar, "H6", "h6", 6, false},
    {907, "Preformatted", cmd::kInsertFromToolbar, "PRE", "pre", 7, true},
    {908, "Block Quote", cmd::kInsertFromToolbar, "BLOCKQUOTE", "blockquo", 8, false},
    {909, "Address", cmd::kInsertFromToolbar, "ADDRESS", "address", 9, false},
    {910, "Insert Comment", cmd::kInsertComment, nullptr, "comment", 10, false},
    {911, "Definition List", cmd::kInsertFromToolbar, "DL", "dl", 11, true},
    {912, "Definition Term", cmd::kInsertFromToolbar, "DT", "dt", 12, false},
    {913, "Definition Description", cmd::kInsertFromToolbar, "DD", "dd", 13, false},
    {914, "Break", cmd::kInsertFromToolbar, "BR", "br", 14, true},
    {915, "Horizontal Rule", cmd::kInsertHorizontalRule, nullptr, "hr", 15, false},
    {916, "Emphasis", cmd::kInsertEmphasis, "EM", "emph", 16, true},
    {917, "Strong", cmd::kInsertStrong, "STRONG", "strong", 17, false},
    {918, "TeleType", cmd::kInsertTeletype, "TT", "tt", 18, false},
    {919, "Citation", cmd::kInsertCitation, "CITE", "cite", 19, false},
    {920, "Special Characters", cmd::kInsertCharRef, nullptr, "insertch", 20, true},
    {921, "Link to Bookmark", cmd::kConnectLink, nullptr, "connect", 21, true},
    {922, "Bookmarks", cmd::kInsertNameLocation, nullptr, "nametarg", 22, false},
    {923, "Remove Tags", cmd::kRemove, nullptr, "remove", 23, true},
};

// The reverse of the shared command in the QuickTools table: several rows pass the same "INPUT"
// argument, and the command tells the kinds of input apart.
const ToolButtonSpec kFormsButtons[] = {
    {500, "Insert Form", cmd::kInsertForm, "FORM", "insertForm", 0, true},
    {501, "Text Box", cmd::kInsertTextInput, "INPUT", "textBox", 1, true},
    {502, "Text Area", cmd::kInsertTextarea, "TEXTAREA", "textArea", 2, false},
    {503, "Check Box", cmd::kInsertCheckboxInput, "INPUT", "checkBox", 3, true},
    {504, "Option Button", cmd::kInsertRadioInput, "INPUT", "optionButton", 4, false},
    {505, "Dropdown List", cmd::kInsertDropDownMenu, "SELECT", "dropdownBox", 5, true},
    {506, "List Box", cmd::kInsertSelect, "SELECT", "listBox", 6, false},
    {507, "File Upload", cmd::kInsertFileInput, "INPUT", "fileUpload", 7, false},
    {508, "Submit Button", cmd::kInsertSubmitInput, "INPUT", "submitButton", 8, true},
    {509, "Image Button", cmd::kInsertImageInput, "INPUT", "imageSubmit", 9, false},
    {510, "Reset Button", cmd::kInsertResetInput, "INPUT", "resetButton", 10, false},
    {511, "Push Button", cmd::kInsertButtonInput, "INPUT", "pushButton", 11, false},
    {512, "Password Entry", cmd::kInsertPasswordInput, "INPUT", "password", 12, true},
    {513, "Hidden Input", cmd::kInsertHiddenInput, "INPUT", "hiddenInput", 13, false},
};
const ToolButtonSpec kMacrosButtons[] = {
    {600, "Record New Macro", cmd::kMacroStart, nullptr, "record", 0, true},
    {601, "Stop Recording", cmd::kMacroStop, nullptr, "stop", 1, false},
    {602, "Run Macro", cmd::kEditMacro, nullptr, "play", 2, false},
};

// The four commands must stay consecutive and in browser order, because update_browser_buttons
// works out the browser number by subtracting kLaunchBrowser1. Tip and images here are starting
// values that set_browser_button replaces.
const ToolButtonSpec kBrowsersButtons[] = {
    {700, "Preview", cmd::kLaunchBrowser1, nullptr, "browser1", 0, true},
    {701, "Preview", cmd::kLaunchBrowser2, nullptr, "browser2", 1, false},
    {702, "Preview", cmd::kLaunchBrowser3, nullptr, "browser3", 2, false},
    {703, "Preview", cmd::kLaunchBrowser4, nullptr, "browser4", 3, false},
};

const ToolButtonSpec kImageMapButtons[] = {
    {800, "Select", cmd::kImageMapToolSelect, nullptr, "select", 0, true},
    {801, "Circle", cmd::kImageMapToolCircle, nullptr, "circle", 1, false},
    {802, "Rectangle", cmd::kImageMapToolRectangle, nullptr, "rectangle", 2, false},
    {803, "Polygon", cmd::kImageMapToolPolygon, nullptr, "polygon", 3, false},
    {804, "Highlight Hotspots", cmd::kImageMapToolHighlightHotspots, nullptr, "hilightHotspots", 4, false},
};

// Appends the buttons in table order behind whatever the toolbar already holds. It runs once for
// each twin, so both carry the same ids and commands.
void add_buttons(PaletteFrame& toolbar, const std::vector<ToolButtonSpec>& buttons) {
  for (const ToolButtonSpec& b : buttons) {
    // The group has to be started before the button is added, so that the gap falls in front of
    // it.
    if (b.group) toolbar.startGroup();
    ButtonItem* button = toolbar.addCommandButton(b.id, b.tip, b.tip, b.command, b.argument);
    // The pressed picture is found by name alone: "bold" pairs with "bold_in". An image added to a
    // table needs a bitmap under both names.
    std::string pressed = std::string(b.image) + "_in";
    // The button's 16-bit state carries its position in the strip, which is why a table's index
    // must match the strip's picture order.
    button->setState16(static_cast<uint16_t>(b.index));
    toolbar.setButtonImages(button, b.image, pressed.c_str());
  }
}

// Each combo gets a group of its own. Called before add_buttons, so the combos stand ahead of the
// first button, whose row starts another group.
void add_formatting_combos(PaletteFrame& toolbar) {
  toolbar.startGroup();
  toolbar.addCombo(1, "Style Element", cmd::kChangeBlock, nullptr, 17);
  toolbar.startGroup();
  toolbar.addCombo(2, "Font", cmd::kSetFontFace, nullptr, 24);
}

// Taking the array by reference lets the compiler deduce its length, so rows can be added to a
// table without updating a count. The copies still point at the string literals, which live as
// long as the program.
template <size_t N>
std::vector<ToolButtonSpec> rows(const ToolButtonSpec (&table)[N]) {
  return std::vector<ToolButtonSpec>(table, table + N);
}

// Needs both the setting and an installed hook: with the setting on but no hook to run the
// command, the toolbar keeps its ordinary Open button.
bool dms_active() { return app_settings().access_dms_files && application_command_hooks().dmsCommand != nullptr; }

// One toolbar and its twin: the docked one (the frame's first toolbar
// without a title), laid out in a row, the palette in rows of groups;
// shown as its setting says.
PaletteFrame* create_toolbar_pair(ToolbarWindow& frame, const char* title, const char* strip, const char* setting,
                                  const std::vector<ToolButtonSpec>& buttons, bool combos) {
  PaletteFrame* docked = nullptr;
  if (title) {
    docked = new PaletteFrame(title, setting, frame.dock()->window(), &frame);
    frame.appendToolbar(docked);
  } else {
    // The toolbar made with the dock is adopted instead of a new one. If the frame has none, or it
    // is not a PaletteFrame, no pair is made and null is returned.
    docked = dynamic_cast<PaletteFrame*>(frame.firstToolbar());
    if (!docked) return nullptr;
    // The caller passed null for both, so the twin takes its title and setting from the docked
    // toolbar and the two share one setting name.
    title = docked->title();
    setting = docked->setting().c_str();
  }
  load_toolbar_strip(*docked, strip);
  if (combos) add_formatting_combos(*docked);
  add_buttons(*docked, buttons);
  // Layout comes after the combos and buttons are in, since it arranges what the toolbar holds at
  // that moment; the same goes for the palette below.
  docked->layout(true, 1);
  auto* palette = new FloatingPalette(title, setting, frame.window(), &frame);
  // Links the two so that twin() leads from one to the other; the browser button code relies on
  // this to reach the palette.
  docked->joinTwin(palette);
  load_toolbar_strip(*palette, strip);
  if (combos) add_formatting_combos(*palette);
  add_buttons(*palette, buttons);
  palette->layout(false, 0);
  // Left until the end so that the toolbar appears with its contents and its twin in place.
  if (docked->isShown()) docked->show(true);
  return docked;
}

}  // namespace

// Without document management the list has Open; with it, the server's Open takes that place; with
// own menu items as well, both appear and the strip with the extra picture is used. ownDmsItems
// has no effect while dmsActive is false.
StandardToolbarSpec standard_toolbar_spec(bool dmsActive, bool ownDmsItems) {
  StandardToolbarSpec spec;
  const bool both = dmsActive && ownDmsItems;
  spec.strip = both ? "tb_standard_dms" : "tb_standard";
  int32_t id = 100;
  int16_t index = 0;
  // Numbers the buttons as they are added, keeping id equal to 100 + index whichever Open buttons
  // are present. No Standard button carries an argument.
  auto add = [&](const char* tip, int16_t command, const char* image, bool group) {
    spec.buttons.push_back({id++, tip, command, nullptr, image, index++, group});
  };
  add("New", cmd::kNew, "new", true);
  if (!dmsActive || both) add("Open", cmd::kOpen, "open", false);
  if (dmsActive) add("Open from Document Server", cmd::kDmsImport, "DMSopen", false);
  for (const StandardButton& b : kStandardTail) add(b.tip, b.command, b.image, b.group);
  return spec;
}

// Returns the toolbar without strip or buttons; create_toolbar_pair adds those when it picks up
// the frame's first toolbar.
PaletteFrame* make_standard_toolbar(const char* setting, win::HWND dock) {
  return new PaletteFrame("Standard", setting, dock, nullptr);
}

void load_toolbar_strip(PaletteFrame& toolbar, const char* strip) { toolbar.loadStrip(strip); }

const char* image_toolbar_name() { return "image_toolbar"; }

// The match is exact, including case, and toolbars without a title are passed over. The first
// match decides: if it is not a PaletteFrame the result is null and the search does not go on.
PaletteFrame* find_toolbar(ToolbarWindow& frame, const char* title) {
  for (DockableToolbar* t = frame.firstToolbar(); t; t = t->nextToolbar())
    if (t->title() && std::strcmp(t->title(), title) == 0) return dynamic_cast<PaletteFrame*>(t);
  return nullptr;
}

// Call it once, after the frame has its dock; without a frame or dock it does nothing. It does not
// look for toolbars from an earlier call, so a second one would append the titled ones again.
void create_builtin_toolbars() {
  MainFrame* frame = main_frame();
  if (!frame || !frame->dock()) return;
  const AppSettings& s = app_settings();
  StandardToolbarSpec standard = standard_toolbar_spec(dms_active(), s.own_menu_items_for_dms);
  // The null title asks for the frame's existing first toolbar rather than a new one.
  create_toolbar_pair(*frame, nullptr, standard.strip, nullptr, standard.buttons, false);
  create_toolbar_pair(*frame, "Formatting", "tb_formatting", "formatting_toolbar", rows(kFormattingButtons), true);
  create_toolbar_pair(*frame, "Advanced", "tb_advanced", "advanced_toolbar", rows(kAdvancedButtons), false);
  create_toolbar_pair(*frame, "Tables", "tb_tables", "tables_toolbar", rows(kTablesButtons), false);
  create_toolbar_pair(*frame, "QuickTools", "tb_quicktools", "quicktools_toolbar", rows(kQuickToolsButtons), false);
  create_toolbar_pair(*frame, "Forms", "tb_forms", "forms_toolbar", rows(kFormsButtons), false);
  create_toolbar_pair(*frame, "Macros", "tb_macros", "macros_toolbar", rows(kMacrosButtons), false);
  create_toolbar_pair(*frame, "Browsers", kBlankButtonImage, "browsers_toolbar", rows(kBrowsersButtons), false);
  create_toolbar_pair(*frame, "Image Mapping", "tb_imagemap", image_toolbar_name(), rows(kImageMapButtons), false);
  // Must follow the creation of the Browsers pair, which it finds by title; before that it would
  // return without doing anything.
  update_browser_buttons();
  // The buttons start as the commands stand, not all live: with no page
  // open (a start without files) only the application's own ones are.
  if (auto* window = dynamic_cast<DocView*>(active_document()))
    window->updateCommandStates();
  else
    view_enable_only_toolbar_commands(nullptr, 0);
}

// ---- the Browsers buttons ----

std::string configured_browser(int n) { return browser_entry(n - 1); }

void update_browser_buttons() {
  // The docked Browsers toolbar, looked up each time: the frame owns it.
  MainFrame* frame = main_frame();
  PaletteFrame* docked = frame ? find_toolbar(*frame, "Browsers") : nullptr;
  if (!docked) return;
  // Twins hold separate button objects, so each is updated on its own; the twin may be null.
  for (PaletteFrame* toolbar : {docked, docked->twin()}) {
    if (!toolbar) continue;
    for (DialogItem* item : toolbar->items()) {
      // Turns the command into a browser number: kLaunchBrowser1 gives 1 and kLaunchBrowser1 + 3
      // gives 4. Items with other commands fall outside 1 to 4 and are skipped.
      int n = item->command() - cmd::kLaunchBrowser1 + 1;
      if (n < 1 || n > 4) continue;
      if (auto* button = dynamic_cast<ButtonItem*>(item)) set_browser_button(n, *button, *toolbar);
    }
    // set_browser_button may have hidden or revealed buttons, so the positions are worked out
    // again once the whole toolbar has been gone through.
    toolbar->relayout();
  }
}

// Visibility is set on every call, but the picture, text and repainting are skipped when the
// button's text shows that nothing changed.
void set_browser_button(int browser, ButtonItem& button, PaletteFrame& toolbar) {
  std::string path = configured_browser(browser);
  // A browser not configured gets no button: a blank one would run nothing.
  button.setHidden(path.empty());
  // A button without text counts as "", which equals neither a configured path nor the
  // placeholder, so its first update always goes through.
  const char* now = button.text() ? button.text() : "";
  win::HBITMAP image;
  std::string text;
  if (!path.empty()) {
    // Same path as last time: return before the icon is looked up again. A program whose icon
    // changes under an unchanged path therefore keeps its old picture.
    if (path == now) return;
    image = icon_button_image(path.c_str());
    // A program without a usable icon still gets a visible, working button, only with the blank
    // picture.
    if (!image) image = win::load_bitmap(win::kInstance, kBlankButtonImage);
    text = path;
  } else {
    if (std::strcmp(now, kNoBrowserText) == 0) return;
    image = win::load_bitmap(win::kInstance, kBlankButtonImage);
    text = kNoBrowserText;
  }
  // The qualified call runs WindowBase's own setText, bypassing an override in a derived class.
  // The stored text is what the next call compares against.
  button.WindowBase::setText(text.c_str());
  button.setHelpText(text.c_str());
  // If even the blank bitmap could not be loaded, the button keeps the picture it had.
  if (image) toolbar.setButtonBitmap(&button, image);
  // Both twins are repainted, background included, though only the given toolbar's button changed;
  // one without a window handle is skipped.
  for (PaletteFrame* t : {&toolbar, toolbar.twin()})
    if (t && t->handle()) win::invalidate_rect(t->handle(), nullptr, true);
  if (button.handle()) win::invalidate_rect(button.handle(), nullptr, false);
}
