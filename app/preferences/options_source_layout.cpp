// The Source Layout page: the element list, and nine check boxes that
// show whether the selected element is in each of the nine hidden lists
// (check box id + 16) that hold the writer's layout settings.
#include <strings.h>

#include <optional>
#include <string>
#include <vector>

#include "app/preferences/options_sheet.h"
#include "app/preferences/options_sheet_parts.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/list_box_control.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_registry.h"

namespace {

using namespace win;

// Box n has id 1041 + n and its hidden list 1057 + n, so box 0 pairs with list 1057 and box 8 with
// 1065. Those list ids are also the ids of the nine List records.
constexpr int kBoxes = 9;
constexpr const char* kComment = "!--";

constexpr const char* kNoPrettyPrint =
    "A;B;BDO;BIG;BLACKFACE;BLINK;CITE;CODE;COLDEF;COLDEFS;DEL;DFN;EM;FONT;I;INS;KBD;NOSMARTQUOTES;OM-PDO;Q;ROWS;S;"
    "SAMP;SMALL;SPAN;NV.DTC;STRIKE;STRONG;SUB;SHADOW;SUP;NVTBODY;TT;U;VAR";

// The nine lists' defaults, in check box order.
constexpr const char* kDefaults[kBoxes] = {
    "HEAD;TABLE;TR;UL;OL;LI;DL;HTML;BODY;LI;P;A;APPLET;DD;BLOCKQUOTE;",
    "HTML;HEAD;P;H1;H2;H3;H4;H5;H6;APPLET;",
    "",
    "!--;UL;OL;LI;DL;TITLE;META;BASE;SCRIPT;HR;TR;TD;TH;PRE;DIV;FRAMESET;FRAME;NOFRAME;NOFRAMES;LI;LH;DT;DD;"
    "BLOCKQUOTE;MAP;AREA;FORM;APPLET;CAPTION;DIR;MENU;EMBED;PARAM;OBJECT;CENTER;MARQUEE;SELECT;OPTION;TEXTAREA;"
    "TABLE;THEAD;TBODY;TFOOT;",
    "BR;",
    "",
    "H1;H2;H3;H4;H5;H6;HEAD;APPLET;",
    "HEAD;BODY;TABLE;TR;UL;OL;DL;HTML;APPLET",
    "",
};

// Read once per run of the program.
const std::vector<std::string>& no_pretty_print() {
  static const std::vector<std::string> names =
      split_list(getrc_string("export_no_pretty_print_tag_list", kNoPrettyPrint).value_or(kNoPrettyPrint));
  return names;
}

// Case is ignored, so a list entry "li" matches the element LI.
bool same_name(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& each : names)
    if (same_name(each, name)) return true;
  return false;
}

// The element names of the default rules; none when they cannot be read.
std::vector<std::string> rules_element_names() {
  std::vector<std::string> names;
  CompiledRules* rules = nullptr;
  std::string file = default_rules_file_name();
  // When reading fails, the handler clears the pending failure and rules stays null, so the result
  // is an empty vector and the page can still open.
  catch_frame([&] { rules = rules_registry().rulesFromFile(file.c_str(), false); },
              [&] { set_pending_failure(nullptr); });
  if (!rules) return names;
  const EditableRules& elements = rules->elementRules();
  for (int i = 0; i < elements.elementCount(); ++i)
    if (const char* name = elements.elementName(i); name && *name && *name != '#') names.emplace_back(name);
  return names;
}

int box_id(int box) { return options::kFirstLayoutBox + box; }
int list_id(int box) { return box_id(box) + options::kLayoutListOffset; }

// A row outside the list, such as the initial -1 or the -1 of LB_GETCURSEL without a selection,
// gives an empty name, which show_boxes and store_boxes treat as no element.
std::string element_at(HWND page, int row) {
  std::vector<std::string> rows = list_rows(page, options::kElementList);
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : std::string();
}

void show_boxes(HWND page) {
  std::string element = element_at(page, options_run().elementRow);
  for (int box = 0; box < kBoxes; ++box) {
    bool in = !element.empty() && contains(list_rows(page, list_id(box)), element);
    check_dlg_button(page, box_id(box), in ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The boxes of the element shown go into the lists.
void store_boxes(HWND page) {
  std::string element = element_at(page, options_run().elementRow);
  if (element.empty()) return;
  for (int box = 0; box < kBoxes; ++box) {
    std::vector<std::string> rows = list_rows(page, list_id(box));
    bool checked = is_dlg_button_checked(page, box_id(box)) == BST_CHECKED;
    bool in = contains(rows, element);
    // Only a difference touches the list, so a name already there is not added twice.
    if (checked == in) continue;
    if (checked) {
      send_dlg_item_message(page, list_id(box), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(element.c_str()));
      continue;
    }
    // Rows go from the end because a deletion moves the later ones up. The first default names LI
    // at positions 5 and 9: deleting 9 first leaves 5 valid, and both must go or the box would
    // come back checked.
    for (size_t row = rows.size(); row-- > 0;)
      if (same_name(rows[row], element)) send_dlg_item_message(page, list_id(box), LB_DELETESTRING, row, 0);
  }
}

}  // namespace

void layout_page_opened(HWND page) {
  std::vector<std::string> names;
  for (const std::string& name : rules_element_names())
    if (!contains(no_pretty_print(), name)) names.push_back(name);
  // Added after the filter, so the list has a row 0 even when no rules could be read.
  names.emplace_back(kComment);
  fill_list(page, options::kElementList, names);
  send_dlg_item_message(page, options::kElementList, LB_SETCURSEL, 0, 0);
  // Must be set before show_boxes, which reads it. The hidden lists must be filled by then too,
  // since the checks come from them.
  options_run().elementRow = 0;
  show_boxes(page);
}

// The boxes are stored under the old elementRow before it moves; the other way round, the old
// element's checks would be written to the new one.
void layout_element_changed(HWND page) {
  store_boxes(page);
  options_run().elementRow = static_cast<int>(send_dlg_item_message(page, options::kElementList, LB_GETCURSEL, 0, 0));
  show_boxes(page);
}

void layout_restore_defaults(HWND page) {
  for (int box = 0; box < kBoxes; ++box) fill_list(page, list_id(box), split_list(kDefaults[box]));
  // Without this the boxes would keep their old checks, and the next store_boxes would write them
  // into the restored lists.
  show_boxes(page);
}

// Boxes otherwise reach the lists only when the selection moves, so the element still shown is
// stored here, before the lists are read.
void layout_page_applied(HWND page) { store_boxes(page); }
