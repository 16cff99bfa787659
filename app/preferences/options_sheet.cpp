/*
 * Runs the Options sheet over a linked list of preference records. When a page is created, it
 * fills its controls from the records whose ids its template contains. Leaving a page checks its
 * numbers, and OK writes the controls back into the records. The state of one run (records, page
 * windows, colours, flags) lives in options_run and is reset before and after the sheet, while the
 * last page and position outlive it. The Source Layout and Helper Apps pages add their own steps,
 * after the general filling and before the general reading.
 */
#include "app/preferences/options_sheet.h"

#include <strings.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "app/links/executable_choosers.h"
#include "app/preferences/options_pages.h"
#include "app/preferences/options_sheet_parts.h"
#include "app/preferences/preference_records.h"
#include "app/settings/app_settings.h"
#include "libnvlocal/app_services.h"
#include "gui/toolkit/color_choice.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/path_utils.h"
#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/drawing.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/property_sheet.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "styles/color_table.h"
#include "styles/font_cache.h"

namespace {

using namespace win;

// Where the next opening starts: the page and the place shown last.
struct SheetMemory {
  int page = 0;
  // Empty until a page has been destroyed once; until then place_sheet centres the sheet.
  std::optional<POINT> position;
};

SheetMemory& memory() {
  static SheetMemory kept;
  return kept;
}

// Records shown by a radio group: the record, its buttons and their values
// (a text record compares its text without regard to case, anything else
// selecting the first button).
struct RadioGroup {
  // The id of the record, which is not the id of any control. The group is found on a page through
  // its first button instead.
  int32_t record;
  // A 0 ends the row, for groups with two buttons.
  int32_t buttons[3];
  // For a boolean record, nonzero stands for true; for a number it is the stored value itself.
  int values[3];
  // Where a text is given, it is used and the value is ignored.
  const char* texts[3];
};

// The button order does not imply the value: for record 304 the first button means 0, while for
// record 512 the first button, 514, means 1.
constexpr RadioGroup kRadioGroups[] = {
    {288, {289, 290, 291}, {0, 1, 2}, {}},
    {304, {306, 307, 0}, {0, 1, 0}, {}},
    {320, {321, 322, 0}, {0, 0, 0}, {"NCSA", "CERN", nullptr}},
    {512, {514, 515, 0}, {1, 0, 0}, {}},
};

constexpr int32_t kFontBoxes[] = {768, 784};
constexpr int32_t kSizeBoxes[] = {769, 785};
// Records with these ids hold their colour as text. While the sheet is open, the current colour is
// in the run's colour map, because the button itself cannot store it.
constexpr int32_t kColorButtons[] = {770, 771, 786, 787, 800, 801, 802, 803, 804, 805};
constexpr int kStandardSizes[] = {8, 9, 10, 12, 14, 18, 24};

template <typename T, size_t N>
bool listed(const T (&table)[N], int32_t id) {
  for (const T& entry : table)
    if (entry == id) return true;
  return false;
}

// Null means that the record is shown by the control with its own id.
const RadioGroup* radio_group_of(int32_t record) {
  for (const RadioGroup& group : kRadioGroups)
    if (group.record == record) return &group;
  return nullptr;
}

// Depends on the property that WM_INITDIALOG sets, so it must not be used on a page before that.
int page_index(HWND page) { return static_cast<int>(reinterpret_cast<intptr_t>(get_prop(page, "OptionsPage"))); }

bool on_page(HWND page, int32_t id) { return options_page_of_control(id) == page_index(page); }

// ---- radio groups ----

void fill_radio_group(HWND page, const RadioGroup& group, const PreferenceRecord& record) {
  // Starting at 0 makes the first button the choice for a value that matches none. With the text
  // "cern" the second button is chosen, as case is ignored.
  int chosen = 0;
  for (int i = 0; i < 3 && group.buttons[i]; ++i) {
    bool match = false;
    if (group.texts[i])
      match = record.text && *record.text && strcasecmp((*record.text)->c_str(), group.texts[i]) == 0;
    else if (record.flag)
      match = *record.flag == (group.values[i] != 0);
    else if (record.number)
      match = *record.number == group.values[i];
    if (match) chosen = i;
  }
  for (int i = 0; i < 3 && group.buttons[i]; ++i)
    check_dlg_button(page, group.buttons[i], i == chosen ? BST_CHECKED : BST_UNCHECKED);
}

// Stores the value of the first checked button. If none is checked, the record keeps its value.
void read_radio_group(HWND page, const RadioGroup& group, PreferenceRecord* record) {
  for (int i = 0; i < 3 && group.buttons[i]; ++i) {
    if (is_dlg_button_checked(page, group.buttons[i]) != BST_CHECKED) continue;
    if (group.texts[i])
      set_preference_text(record, group.texts[i]);
    else if (record->flag)
      set_preference_bool(record, group.values[i] != 0);
    else
      set_preference_int(record, group.values[i]);
    return;
  }
}

// The position buttons matter only while "Add to Tools menu" is checked, so they are enabled and
// disabled with it, on opening and on each click.
void follow_acctools(HWND page) {
  bool on = is_dlg_button_checked(page, 305) == BST_CHECKED;
  enable_window(get_dlg_item(page, 306), on);
  enable_window(get_dlg_item(page, 307), on);
}

// ---- font and size boxes ----

void fill_font_box(HWND page, int32_t id, const PreferenceRecord& record) {
  send_dlg_item_message(page, id, CB_RESETCONTENT, 0, 0);
  // Without a font cache the box stays empty.
  if (FontCache* cache = font_cache()) {
    for (int face = 0, n = cache->faceCount(); face < n; ++face)
      if (const char* name = cache->faceName(face))
        send_dlg_item_message(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  std::string name = preference_text(record);
  // Starting at -1 searches the whole list. A font that is not listed gives a negative row, and
  // passing that to CB_SETCURSEL clears the selection.
  LRESULT row = send_dlg_item_message(page, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(name.c_str()));
  send_dlg_item_message(page, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void fill_size_box(HWND page, int32_t id, int size) {
  // The set sorts and removes duplicates: a size of 11 lands between 10 and 12, while 12 adds no
  // second entry.
  std::set<int> sizes(std::begin(kStandardSizes), std::end(kStandardSizes));
  sizes.insert(size);
  send_dlg_item_message(page, id, CB_RESETCONTENT, 0, 0);
  for (int each : sizes) {
    std::string text = std::to_string(each);
    send_dlg_item_message(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  set_dlg_item_int(page, id, static_cast<UINT>(size), false);
}

// ---- colour buttons ----

COLORREF color_of(const PreferenceRecord& record) {
  int red = 0, green = 0, blue = 0;
  std::string text = preference_text(record);
  if (!text.empty() && parse_color_text(text.c_str(), red, green, blue))
    return rgb(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
  // Reached when the text is empty or cannot be parsed. The two background colours then default to
  // white and all others to black, so text stays readable.
  bool background = record.id == 771 || record.id == 787;
  return background ? rgb(255, 255, 255) : rgb(0, 0, 0);
}

std::string color_text(COLORREF color) {
  // Six digits and the terminating null; red comes first, so rgb(255, 128, 0) becomes "FF8000".
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", get_r_value(color), get_g_value(color), get_b_value(color));
  return text;
}

void draw_color_button(const DRAWITEMSTRUCT& item) {
  auto found = options_run().colors.find(static_cast<int>(item.CtlID));
  // A button without an entry in the map is left unpainted.
  if (found == options_run().colors.end()) return;
  HBRUSH frame = create_solid_brush(rgb(0, 0, 0));
  HBRUSH fill = create_solid_brush(found->second);
  RECT inner = item.rcItem;
  fill_rect(item.hDC, inner, frame);
  // The black fill covers the whole button; the colour then goes over a rectangle 2 smaller on
  // each side, which leaves the black frame.
  inner.left += 2, inner.top += 2, inner.right -= 2, inner.bottom -= 2;
  fill_rect(item.hDC, inner, fill);
  // Brushes belong to the code that creates them, so both must be deleted on each paint or they
  // would pile up.
  delete_object(fill);
  delete_object(frame);
}

// Changes the map only, so Cancel in the sheet leaves the record alone; read_control turns the
// colour into text on OK. The button is invalidated because nothing else would make it repaint.
void choose_button_color(HWND page, int32_t id) {
  COLORREF color = options_run().colors[id];
  if (!choose_color(color, get_parent(page))) return;
  options_run().colors[id] = color;
  invalidate_rect(get_dlg_item(page, id), nullptr, true);
}

// ---- opening and reading a page ----

void fill_control(HWND page, PreferenceRecord& record) {
  int32_t id = record.id;
  if (listed(kFontBoxes, id)) return fill_font_box(page, id, record);
  if (listed(kSizeBoxes, id)) return fill_size_box(page, id, record.number ? *record.number : 0);
  if (listed(kColorButtons, id)) {
    options_run().colors[id] = color_of(record);
    return;
  }
  // This list and the extension list are split at ";" whatever kind their records have;
  // read_control must make the same exception when it joins them.
  if (id == options::kSupplementaryList) return fill_list(page, id, split_list(preference_text(record)));
  if (id == options::kExtensionList) return fill_list(page, id, split_list(preference_text(record)));
  if (record.kind == PreferenceKind::List) return fill_list(page, id, split_list(preference_text(record)));
  switch (record.kind) {
    case PreferenceKind::Text: set_dlg_item_text(page, id, preference_text(record).c_str()); return;
    case PreferenceKind::Boolean:
      check_dlg_button(page, id, record.flag && *record.flag ? BST_CHECKED : BST_UNCHECKED);
      return;
    case PreferenceKind::Integer: set_dlg_item_int(page, id, static_cast<UINT>(*record.number), false); return;
    // List records have returned above; the case only completes the switch.
    case PreferenceKind::List: return;
  }
}

// The counterpart of fill_control. Font boxes need no special case here, because their text is
// read like that of an edit field, and size boxes are read as numbers.
void read_control(HWND page, PreferenceRecord& record) {
  int32_t id = record.id;
  if (listed(kColorButtons, id)) {
    set_preference_text(&record, color_text(options_run().colors[id]).c_str());
    return;
  }
  if (id == options::kSupplementaryList || id == options::kExtensionList || record.kind == PreferenceKind::List) {
    set_preference_text(&record, join_list(list_rows(page, id)).c_str());
    return;
  }
  switch (record.kind) {
    case PreferenceKind::Text: set_preference_text(&record, control_text(page, id).c_str()); return;
    case PreferenceKind::Boolean: set_preference_bool(&record, is_dlg_button_checked(page, id) == BST_CHECKED); return;
    case PreferenceKind::Integer: {
      bool read = false;
      UINT value = get_dlg_item_int(page, id, &read, false);
      // Text that is not a number leaves the record as it was.
      if (read) set_preference_int(&record, static_cast<int>(value));
      return;
    }
    case PreferenceKind::List: return;
  }
}

void open_page(HWND page) {
  OptionsRun& run = options_run();
  // Filling controls raises the same notifications as the user's edits, and page_command ignores
  // them while this is set.
  run.filling = true;
  for (PreferenceRecord* record = run.records; record; record = record->next) {
    // Helper records have no controls of their own; the Helper Apps page shows them through its
    // two fields.
    if (record->helper) continue;
    if (const RadioGroup* group = radio_group_of(record->id)) {
      // The record's own id is on no page, so the first button decides which page shows it.
      if (on_page(page, group->buttons[0])) fill_radio_group(page, *group, *record);
      continue;
    }
    if (on_page(page, record->id)) fill_control(page, *record);
  }
  // These steps come after the loop because they read what it has just filled: the state of check
  // box 305 and the hidden lists.
  int index = page_index(page);
  if (index == options::General) follow_acctools(page);
  if (index == options::SourceLayout) layout_page_opened(page);
  if (index == options::Helpers) helpers_page_opened(page);
  run.filling = false;
}

// Writes only the records that this page shows, so other pages' records are untouched by this
// call.
void apply_page(HWND page) {
  int index = page_index(page);
  // The pages' own lists go into their records first.
  if (index == options::SourceLayout) layout_page_applied(page);
  if (index == options::Helpers) helpers_page_applied(page);
  for (PreferenceRecord* record = options_run().records; record; record = record->next) {
    if (record->helper) continue;
    if (const RadioGroup* group = radio_group_of(record->id)) {
      if (on_page(page, group->buttons[0])) read_radio_group(page, *group, record);
      continue;
    }
    if (on_page(page, record->id)) read_control(page, *record);
  }
}

// A number out of its record's range keeps the page, with the message
// and the focus on the number.
bool page_numbers_valid(HWND page) {
  for (PreferenceRecord* record = options_run().records; record; record = record->next) {
    if (!record->hasRange() || !on_page(page, record->id)) continue;
    bool read = false;
    UINT value = get_dlg_item_int(page, record->id, &read, false);
    // Both limits are inclusive. The value is read as unsigned, so the limits are converted before
    // comparing.
    if (read && value >= static_cast<UINT>(record->minimum) && value <= static_cast<UINT>(record->maximum)) continue;
    char message[96];
    std::snprintf(message, sizeof message, "Must be a numeric value in the range %d - %d.", record->minimum,
                  record->maximum);
    const char* lines[] = {message, nullptr};
    show_error_alert(lines);
    set_focus(get_dlg_item(page, record->id));
    // Stops at the first bad number, so the user sees one message at a time.
    return false;
  }
  return true;
}

// ---- choosers and list buttons ----

std::optional<std::string> choose_file(HWND page, const std::string& pattern, const std::string& start) {
  int filter = 0;
  return build_file_filters(get_parent(page), "Choose File", pattern, start, true, false, filter, false);
}

// The folder of the field's file; with none, the setting's folder, the
// first of a ";"-separated list of folders.
std::string folder_of(const std::string& path, const SettingText& fallback) {
  if (path.empty()) {
    const char* folders = setting_text(fallback);
    // next_path_in_list moves this pointer along the list; only the first folder is wanted, so it
    // is dropped afterwards.
    const char* rest = nullptr;
    return next_path_in_list(folders ? folders : "", &rest, false);
  }
  size_t slash = path.find_last_of('/');
  // "/home/dict/user.dic" gives "/home/dict", and a bare "user.dic" gives the current folder, ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void choose_for(HWND page, int32_t button) {
  // Works back from the button to the control it serves: 5633 gives field 1537.
  int32_t target = button - options::kChooseOffset;
  const AppSettings& settings = app_settings();
  std::optional<std::string> chosen;
  switch (target) {
    case options::kViewerField:
    case options::kEditorField: chosen = choose_viewer_executable("Choose File", nullptr, nullptr); break;
    case 1537:
      chosen = choose_file(page, std::string("*") + setting_text(settings.template_ext), control_text(page, target));
      break;
    case 1795:
      chosen = choose_file(page, "*", folder_of(control_text(page, target), settings.user_dict_path));
      break;
    case options::kSupplementaryList: {
      int row = static_cast<int>(send_dlg_item_message(page, target, LB_GETCURSEL, 0, 0));
      std::vector<std::string> rows = list_rows(page, target);
      // With no row selected the current path is empty, so folder_of falls back to the configured
      // dictionary folder.
      std::string current = row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : "";
      chosen = choose_file(page, "*", folder_of(current, settings.supp_dict_path));
      if (!chosen) return;
      // A file already in the list is not added twice. The comparison is exact, so case matters.
      for (const std::string& each : rows)
        if (each == *chosen) return;
      send_dlg_item_message(page, target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(chosen->c_str()));
      // Returns here because the target is a list; the line after the switch would set it like a
      // field.
      return;
    }
    default: return;
  }
  // Cancelling leaves the field as it is. For a viewer or editor field, the EN_CHANGE that follows
  // also updates the row in the file type list.
  if (chosen) set_dlg_item_text(page, target, chosen->c_str());
}

void delete_selected_row(HWND page, int32_t list) {
  int row = static_cast<int>(send_dlg_item_message(page, list, LB_GETCURSEL, 0, 0));
  if (row < 0) return;
  send_dlg_item_message(page, list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  int count = static_cast<int>(send_dlg_item_message(page, list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  // The next row takes over the selection, or the last one if the end was deleted: removing row 2
  // of 3 selects row 1. An emptied list has returned above.
  send_dlg_item_message(page, list, LB_SETCURSEL, static_cast<WPARAM>(row < count ? row : count - 1), 0);
}

void page_command(HWND page, int id, int code) {
  if (options_run().filling) return;
  // No return here: helpers_command ignores the "Choose..." buttons of its page, and they are
  // handled by the last line.
  if (page_index(page) == options::Helpers) helpers_command(page, id, code);
  if (id == 305 && code == BN_CLICKED) return follow_acctools(page);
  if (listed(kColorButtons, id) && code == BN_CLICKED) return choose_button_color(page, id);
  if (id == options::kElementList && code == LBN_SELCHANGE) return layout_element_changed(page);
  if (id == options::kRestoreDefaults && code == BN_CLICKED) return layout_restore_defaults(page);
  if (id == options::kSupplementaryList + options::kDeleteOffset && code == BN_CLICKED)
    return delete_selected_row(page, options::kSupplementaryList);
  // The "Choose..." ids lie between the two offsets (5377 to 5893) and the Delete ids above both
  // (9478 and 9989), so the range alone tells them apart. choose_for ignores an id it does not
  // know.
  if (id > options::kChooseOffset && id < options::kDeleteOffset && code == BN_CLICKED) return choose_for(page, id);
}

// The first page made in a run places the sheet: centred over the main
// window the first time, else where it was left.
void place_sheet(HWND sheet) {
  OptionsRun& run = options_run();
  if (run.placed) return;
  // Set before any early return, so pages created later do not move a sheet the user may have
  // dragged meanwhile.
  run.placed = true;
  RECT box{};
  get_window_rect(sheet, &box);
  int width = box.right - box.left;
  int height = box.bottom - box.top;
  POINT at{};
  if (memory().position) {
    at = *memory().position;
  } else {
    RECT over{};
    HWND owner = main_window();
    // Without a main window to centre on, the sheet stays where it was created.
    if (!owner || !get_window_rect(owner, &over)) return;
    // Half the spare width goes on each side: a window from 100 to 1100 and a sheet 400 wide give
    // 100 + 600 / 2 = 400.
    at = {over.left + (over.right - over.left - width) / 2, over.top + (over.bottom - over.top - height) / 2};
  }
  set_window_pos(sheet, HWND(), at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void page_notified(HWND page, UINT code) {
  int index = page_index(page);
  switch (code) {
    case PSN_SETACTIVE: memory().page = index; return;
    // A page dialog answers through DWLP_MSGRESULT, not its return value. TRUE refuses to leave
    // the page, so a bad number holds up both a change of tab and OK.
    case PSN_KILLACTIVE: {
      bool valid = page_numbers_valid(page);
      set_window_long(page, DWLP_MSGRESULT, valid ? FALSE : TRUE);
      return;
    }
    case PSN_APPLY:
      // The answer is set last: what the page sends its controls meanwhile
      // passes through its dialog procedure too.
      apply_page(page);
      set_window_long(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return;
    case PSN_RESET:
      // Each created page is told about Cancel, but the helper records are restored once for the
      // whole run; the flag stops the other pages from repeating it.
      if (!options_run().reset) restore_helper_preferences();
      options_run().reset = true;
      return;
    case PSN_HELP: show_help_context(options::kFirstHelpContext + index); return;
    default: return;
  }
}

// One procedure serves all pages. The page number arrives in lParam at creation and is kept as a
// window property, which the helpers above read through page_index.
intptr_t OptionsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<PROPSHEETPAGE*>(lparam);
      // Must precede open_page, which needs the property to know which controls belong here.
      set_prop(page, "OptionsPage", reinterpret_cast<void*>(record->lParam));
      options_run().pages[static_cast<size_t>(record->lParam)] = page;
      place_sheet(get_parent(page));
      open_page(page);
      return TRUE;
    }
    case WM_COMMAND: page_command(page, loword(wparam), hiword(wparam)); return TRUE;
    case WM_DRAWITEM: draw_color_button(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_NOTIFY: page_notified(page, reinterpret_cast<const NMHDR*>(lparam)->code); return TRUE;
    case WM_DESTROY: {
      RECT box{};
      // The sheet is still there while its pages are destroyed, so its position can be saved here
      // for the next opening, after OK and Cancel alike.
      if (get_window_rect(get_parent(page), &box)) memory().position = POINT{box.left, box.top};
      remove_prop(page, "OptionsPage");
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

// The one instance shared with the parts of the sheet in other sources. It means something only
// while run_options_sheet is running.
OptionsRun& options_run() {
  static OptionsRun run;
  return run;
}

std::string control_text(HWND page, int id) {
  // Text beyond 1023 characters is cut, as one byte is kept for the terminating null.
  char text[1024] = {};
  get_dlg_item_text(page, id, text, static_cast<int>(sizeof text));
  return text;
}

std::vector<std::string> list_rows(HWND page, int id) {
  std::vector<std::string> rows;
  int count = static_cast<int>(send_dlg_item_message(page, id, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    auto length = send_dlg_item_message(page, id, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    // The extra byte takes the null that LB_GETTEXT writes, and a negative length from a failed
    // query counts as 0. The resize below then cuts the string at the first null.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    send_dlg_item_message(page, id, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    rows.push_back(std::move(text));
  }
  return rows;
}

// Replaces all rows and keeps the given order, because the list styles in the templates do not
// sort. The selection is lost.
void fill_list(HWND page, int id, const std::vector<std::string>& rows) {
  send_dlg_item_message(page, id, LB_RESETCONTENT, 0, 0);
  for (const std::string& row : rows)
    send_dlg_item_message(page, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
}

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    // Empty items are skipped, so "a;;b;" gives a and b, and an empty text gives no items.
    if (end > start) items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// The reverse of split_list: a and b give "a;b". An item must not contain ";" itself, or it would
// come back as two.
std::string join_list(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ";") + item;
  return joined;
}

bool run_options_sheet(HWND owner, PreferenceRecord* records) {
  OptionsRun& run = options_run();
  // Clears what an earlier run may have left, above all the placed and reset flags, which act once
  // per run.
  run = OptionsRun();
  run.records = records;
  PROPSHEETHEADER header;
  header.dwFlags = PSH_NOAPPLYNOW | PSH_HASHELP;
  header.hwndParent = owner;
  header.pszCaption = "Options";
  // Opens on the page that was active last; the first time this is page 0.
  header.nStartPage = static_cast<UINT>(memory().page);
  for (int page = 0; page < options::kPageCount; ++page) {
    PROPSHEETPAGE record;
    record.pszTemplate = options_page_resource(page);
    record.pszTitle = options_page_title(page);
    record.pfnDlgProc = OptionsPageProc;
    // Comes back as lParam in WM_INITDIALOG and becomes the page's index.
    record.lParam = page;
    header.pages.push_back(record);
  }
  intptr_t answer = property_sheet(header);
  // The page windows are gone and the records belong to the caller, so no pointers to either are
  // kept.
  run = OptionsRun();
  // An answer of 1 means OK; the records then hold the new values, ready to be applied by the
  // caller.
  return answer == 1;
}

int options_start_page() { return memory().page; }
