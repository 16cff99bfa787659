/*
 * Describes each page of the Options sheet as a constant table of controls and turns the tables
 * into dialog templates. The first request for a resource name builds and registers every
 * template; later requests just index the page table. Titles and the search from control to page
 * read the same tables and need no registration. The control ids are shared with the sheet code,
 * which uses them to match preference records to controls, so an id changed here must change there
 * as well.
 */
#include "app/preferences/options_pages.h"

#include <span>
#include <vector>

#include "app/preferences/options_sheet.h"
#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/static_control.h"

namespace {

using namespace win;

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// Without WS_VISIBLE the control exists but is not drawn; such controls hold data that the page's
// code reads and writes through ordinary control messages.
constexpr DWORD kHidden = WS_CHILD;
constexpr DWORD kLabel = kShown | SS_LEFT;
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Aligns digits to the right but does not refuse letters, as ES_NUMBER would. The sheet code deals
// with unreadable input when it reads the field.
constexpr DWORD kNumber = kEdit | ES_RIGHT;
constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = kShown | BS_AUTORADIOBUTTON;
// WS_GROUP starts a new set of radio buttons, and the kRadio entries after it belong to that set.
// Without it on 306, choosing a position on the General page would clear the choice among 289, 290
// and 291.
constexpr DWORD kFirstRadio = kRadio | WS_GROUP | WS_TABSTOP;
constexpr DWORD kGroup = kShown | BS_GROUPBOX;
constexpr DWORD kPush = kShown | WS_TABSTOP | BS_PUSHBUTTON;
// The button draws nothing itself; the sheet paints the colour when WM_DRAWITEM arrives.
constexpr DWORD kColor = kShown | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kFontBox = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
// CBS_DROPDOWN has an edit part, so a size outside the list can be typed, whereas kFontBox accepts
// just the listed names.
constexpr DWORD kSizeBox = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS;
// LBS_NOTIFY is what makes the list send LBN_SELCHANGE, which the element list and the file type
// list depend on.
constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
// Needed for the rows of the file type list, whose columns are separated by tabs.
constexpr DWORD kTabList = kList | LBS_USETABSTOPS;
constexpr DWORD kHiddenList = kHidden | LBS_HASSTRINGS;

// One control of a page. The kind is the window class name, the position and size are in dialog
// units, and an "&" in the text marks the access key.
struct Control {
  const char* kind;
  const char* text;
  int id;
  int x, y, cx, cy;
  DWORD style;
};

constexpr int kWidth = 310;  // wide enough for the seven tabs
constexpr int kHeight = 176;
// For labels and group boxes that no code addresses by id.
constexpr int kNone = -1;

// A group box follows the controls it frames, so that it is drawn under
// them.
constexpr Control kGeneral[] = {
    {"STATIC", "A&uthor name:", kNone, 7, 9, 60, 8, kLabel},
    {"EDIT", "", 256, 70, 7, 170, 12, kEdit},
    {"STATIC", "Organi&zation:", kNone, 7, 25, 60, 8, kLabel},
    {"EDIT", "", 257, 70, 23, 170, 12, kEdit},
    {"BUTTON", "Show Screen &Tips", 272, 7, 42, 115, 10, kCheck},
    {"BUTTON", "Enable O&DMA", 273, 7, 54, 115, 10, kCheck},
    {"BUTTON", "Add &PDO to Insert menu", 274, 125, 42, 120, 10, kCheck},
    {"BUTTON", "&Rules checking always off", 275, 125, 54, 120, 10, kCheck},
    {"BUTTON", "&Off", 289, 14, 81, 50, 10, kFirstRadio},
    {"BUTTON", "O&n", 290, 80, 81, 50, 10, kRadio},
    {"BUTTON", "&Strict", 291, 146, 81, 50, 10, kRadio},
    {"BUTTON", "Automatic accessibility prompting", kNone, 7, 70, 238, 26, kGroup},
    {"BUTTON", "Add to Tools &menu", 305, 14, 111, 100, 10, kCheck},
    {"BUTTON", "F&loating position", 306, 14, 123, 100, 10, kFirstRadio},
    {"BUTTON", "F&ixed position", 307, 125, 123, 100, 10, kRadio},
    {"BUTTON", "Accessibility tools", kNone, 7, 100, 238, 36, kGroup},
    {"BUTTON", "Save in N&CSA format", 321, 14, 151, 100, 10, kFirstRadio},
    {"BUTTON", "Save in C&ERN format", 322, 125, 151, 100, 10, kRadio},
    {"BUTTON", "Image maps", kNone, 7, 140, 238, 26, kGroup},
};

// The buttons 514 and 515 together show one record, 512, which has no control of its own; the
// sheet's radio group table makes the link.
constexpr Control kView[] = {
    {"BUTTON", "&Tags on view", 514, 14, 18, 100, 10, kFirstRadio},
    {"BUTTON", "&WYSIWYG view", 515, 125, 18, 100, 10, kRadio},
    {"BUTTON", "Show &background images", 528, 7, 42, 150, 10, kCheck},
    {"BUTTON", "Show &inline images", 529, 7, 56, 150, 10, kCheck},
    {"BUTTON", "Show &comments", 530, 7, 70, 150, 10, kCheck},
    {"BUTTON", "Show &URLs", 531, 7, 84, 150, 10, kCheck},
    {"BUTTON", "Show head &element", 532, 7, 98, 150, 10, kCheck},
    {"BUTTON", "&Size text to window", 533, 7, 112, 150, 10, kCheck},
    {"BUTTON", "Open new documents in", kNone, 7, 7, 238, 26, kGroup},
};

// Colour buttons have no text because their whole face is painted. The height of 80 for the combo
// boxes includes the dropped list, not just the closed box.
constexpr Control kFonts[] = {
    {"STATIC", "&Tag Font:", kNone, 14, 16, 50, 8, kLabel},
    {"COMBOBOX", "", 768, 66, 14, 100, 80, kFontBox},
    {"STATIC", "Tag S&ize:", kNone, 172, 16, 36, 8, kLabel},
    {"COMBOBOX", "", 769, 208, 14, 32, 80, kSizeBox},
    {"STATIC", "Tag &Foreground:", kNone, 14, 35, 60, 8, kLabel},
    {"BUTTON", "", 770, 76, 33, 30, 12, kColor},
    {"STATIC", "Tag &Background:", kNone, 120, 35, 60, 8, kLabel},
    {"BUTTON", "", 771, 182, 33, 30, 12, kColor},
    {"BUTTON", "Tags", kNone, 7, 4, 238, 48, kGroup},
    {"STATIC", "F&ont:", kNone, 14, 68, 50, 8, kLabel},
    {"COMBOBOX", "", 784, 66, 66, 100, 80, kFontBox},
    {"STATIC", "Si&ze:", kNone, 172, 68, 36, 8, kLabel},
    {"COMBOBOX", "", 785, 208, 66, 32, 80, kSizeBox},
    {"STATIC", "Fo&reground:", kNone, 14, 86, 60, 8, kLabel},
    {"BUTTON", "", 786, 76, 84, 30, 12, kColor},
    {"STATIC", "Bac&kground:", kNone, 120, 86, 60, 8, kLabel},
    {"BUTTON", "", 787, 182, 84, 30, 12, kColor},
    {"STATIC", "&Start tags:", kNone, 14, 104, 60, 8, kLabel},
    {"BUTTON", "", 800, 76, 102, 30, 12, kColor},
    {"STATIC", "E&nd tags:", kNone, 120, 104, 60, 8, kLabel},
    {"BUTTON", "", 801, 182, 102, 30, 12, kColor},
    {"STATIC", "Scri&pts:", kNone, 14, 122, 60, 8, kLabel},
    {"BUTTON", "", 802, 76, 120, 30, 12, kColor},
    {"STATIC", "&Attributes:", kNone, 120, 122, 60, 8, kLabel},
    {"BUTTON", "", 803, 182, 120, 30, 12, kColor},
    {"STATIC", "&Comments:", kNone, 14, 140, 60, 8, kLabel},
    {"BUTTON", "", 804, 76, 138, 30, 12, kColor},
    {"STATIC", "&Declaration:", kNone, 120, 140, 60, 8, kLabel},
    {"BUTTON", "", 805, 182, 138, 30, 12, kColor},
    {"BUTTON", "Source", kNone, 7, 56, 238, 112, kGroup},
};

// The nine check boxes 1041 to 1049 describe the selected element. The hidden lists 1057 to 1065
// occupy no visible space, so their position and size do not matter.
constexpr Control kSourceLayout[] = {
    {"STATIC", "Indent size:", kNone, 7, 9, 70, 8, kLabel},
    {"EDIT", "", 1024, 80, 7, 30, 12, kNumber},
    {"STATIC", "&spaces", kNone, 114, 9, 40, 8, kLabel},
    {"STATIC", "Maximum line length:", kNone, 7, 25, 70, 8, kLabel},
    {"EDIT", "", 2324, 80, 23, 30, 12, kNumber},
    {"STATIC", "&characters", kNone, 114, 25, 40, 8, kLabel},
    {"STATIC", "&Elements:", kNone, 7, 42, 60, 8, kLabel},
    {"LISTBOX", "", 1025, 7, 52, 80, 116, kList},
    {"BUTTON", "Indent c&ontents", 1041, 100, 52, 140, 10, kCheck},
    {"BUTTON", "&Blank line before", 1042, 100, 63, 70, 10, kCheck},
    {"BUTTON", "B&lank line after", 1043, 172, 63, 70, 10, kCheck},
    {"BUTTON", "&New line before", 1044, 100, 74, 70, 10, kCheck},
    {"BUTTON", "New l&ine after", 1045, 172, 74, 70, 10, kCheck},
    {"BUTTON", "Start tags", kNone, 94, 40, 151, 60, kGroup},
    {"BUTTON", "Blank line befo&re", 1046, 100, 114, 70, 10, kCheck},
    {"BUTTON", "Blan&k line after", 1047, 172, 114, 70, 10, kCheck},
    {"BUTTON", "Ne&w line before", 1048, 100, 126, 70, 10, kCheck},
    {"BUTTON", "New line a&fter", 1049, 172, 126, 70, 10, kCheck},
    {"BUTTON", "Restore &Defaults", 1026, 170, 150, 75, 14, kPush},
    {"LISTBOX", "", 1057, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1058, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1059, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1060, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1061, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1062, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1063, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1064, 0, 0, 10, 10, kHiddenList},
    {"LISTBOX", "", 1065, 0, 0, 10, 10, kHiddenList},
    {"BUTTON", "End tags", kNone, 94, 102, 151, 40, kGroup},
};

// Buttons carry the id of the control they serve plus a fixed offset: each "Choose..." is 4096
// above its field (5377 for 1281) and Delete is 8192 above the list (9478 for 1286). The sheet
// works back from button to target by this distance, so a control and its button must be
// renumbered together. The File and Spelling pages follow the same rule.
constexpr Control kHelpers[] = {
    {"STATIC", "File Type\tViewer\tEditor", kNone, 7, 7, 238, 8, kLabel},
    {"LISTBOX", "", 1286, 7, 17, 238, 70, kTabList},
    {"STATIC", "File type:", 1280, 7, 92, 238, 8, kLabel},
    {"STATIC", "&Viewer:", kNone, 7, 106, 40, 8, kLabel},
    {"EDIT", "", 1281, 50, 104, 140, 12, kEdit},
    {"BUTTON", "&Choose...", 5377, 195, 103, 50, 14, kPush},
    {"STATIC", "&Editor:", kNone, 7, 122, 40, 8, kLabel},
    {"EDIT", "", 1282, 50, 120, 140, 12, kEdit},
    {"BUTTON", "&Choose...", 5378, 195, 119, 50, 14, kPush},
    {"STATIC", "&File extension:", kNone, 7, 144, 60, 8, kLabel},
    {"EDIT", "", 1296, 70, 142, 50, 12, kEdit},
    {"BUTTON", "Add &New Type", 1297, 125, 141, 60, 14, kPush},
    {"BUTTON", "&Delete", 9478, 195, 141, 50, 14, kPush},
    {"LISTBOX", "", 1288, 0, 0, 10, 10, kHiddenList},
    {"EDIT", "", 1289, 0, 0, 10, 10, kHidden},
    {"EDIT", "", 1290, 0, 0, 10, 10, kHidden},
};

constexpr Control kFile[] = {
    {"STATIC", "&Default template:", kNone, 7, 9, 64, 8, kLabel},
    {"EDIT", "", 1537, 74, 7, 116, 12, kEdit},
    {"BUTTON", "&Choose...", 5633, 195, 6, 50, 14, kPush},
    {"BUTTON", "Ma&ke backup file when saving changes", 1538, 14, 37, 200, 10, kCheck},
    {"STATIC", "&File extension:", kNone, 14, 51, 60, 8, kLabel},
    {"EDIT", "", 1540, 76, 49, 40, 12, kEdit},
    {"BUTTON", "Backup", kNone, 7, 26, 238, 40, kGroup},
    {"STATIC", "Save after:", kNone, 14, 83, 44, 8, kLabel},
    {"EDIT", "", 1541, 60, 81, 36, 12, kNumber},
    {"STATIC", "c&hanges", kNone, 100, 83, 40, 8, kLabel},
    {"EDIT", "", 1542, 60, 97, 36, 12, kNumber},
    {"STATIC", "&minutes", kNone, 100, 99, 40, 8, kLabel},
    {"BUTTON", "Ask &before saving", 1539, 14, 111, 150, 10, kCheck},
    {"BUTTON", "Automatic save", kNone, 7, 70, 238, 54, kGroup},
};

// Add uses the chooser offset (5893 for list 1797), so it arrives in the sheet as a chooser
// although it appends a row instead of filling a field.
constexpr Control kSpelling[] = {
    {"STATIC", "&User dictionary:", kNone, 7, 9, 70, 8, kLabel},
    {"EDIT", "", 1795, 7, 19, 183, 12, kEdit},
    {"BUTTON", "&Choose...", 5891, 195, 18, 50, 14, kPush},
    {"STATIC", "&Supplementary dictionaries:", kNone, 7, 40, 120, 8, kLabel},
    {"LISTBOX", "", 1797, 7, 50, 183, 80, kList},
    {"BUTTON", "&Add...", 5893, 195, 50, 50, 14, kPush},
    {"BUTTON", "&Delete", 9989, 195, 68, 50, 14, kPush},
};

// The span refers to one of the constant tables above and copies nothing, so the table must
// outlive it.
struct PageSpec {
  const char* resource;
  const char* title;
  std::span<const Control> controls;
};

// Indexed directly by page number, so the order must match options::Page and there must be
// options::kPageCount entries. The same position gives a page its resource, its title and its
// controls.
const PageSpec kPages[] = {
    {"general", "General", kGeneral},       {"view", "View", kView},
    {"fonts", "Fonts", kFonts},             {"sourceLayout", "Source Layout", kSourceLayout},
    {"helpers", "Helper Apps", kHelpers},   {"file", "File", kFile},
    {"spelling", "Spelling", kSpelling},
};

// Every page gets the same size, and the controls are added in table order, which also sets the
// tab order. WS_CHILD lets the page sit inside the sheet.
std::vector<BYTE> page_template(const PageSpec& page) {
  DialogResourceBuilder b(page.title, 0, 0, kWidth, kHeight, WS_CHILD);
  b.font(8, "MS Sans Serif");
  for (const Control& c : page.controls) b.control(c.kind, c.text, c.id, c.x, c.y, c.cx, c.cy, c.style);
  return b.build();
}

void register_pages() {
  // The initialiser of a local static runs once, so later calls register nothing again.
  static const bool registered = [] {
    for (const PageSpec& page : kPages) register_dialog_resource(page.resource, page_template(page));
    return true;
  }();
  (void)registered;
}

}  // namespace

const char* options_page_resource(int page) {
  // Registration comes first, so that a returned name can be used for creating the dialog at once.
  register_pages();
  return page >= 0 && page < options::kPageCount ? kPages[page].resource : nullptr;
}

// An index out of range gives null, as it does for the resource name.
const char* options_page_title(int page) {
  return page >= 0 && page < options::kPageCount ? kPages[page].title : nullptr;
}

// Returns the first page with a match, so ids must be unique across pages: 785 gives 2, the Fonts
// page. A record without a control of its own, such as 288, gives -1. Do not pass -1, because the
// unnamed labels of the first page would match it.
int options_page_of_control(int32_t id) {
  for (int page = 0; page < options::kPageCount; ++page)
    for (const Control& c : kPages[page].controls)
      if (c.id == id) return page;
  return -1;
}
