/*
 * Lets script code fill the macro dialogs, rebuild the key table that starts macros, ask whether a
 * macro is being recorded and set the changed flag. One table pairs each dialog with its item
 * numbers, and the list and file name primitives walk it. The key primitives work on one shared
 * map, which is replaced whole and then added to binding by binding.
 */
#include "scripting/macro_primitives.h"

#include <string>
#include <vector>

#include "app/commands/application_commands.h"
#include "app/macros/macro_recording.h"
#include "app/windows/key_map.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"

namespace {

// Each macro dialog and the items the library fills in it.
struct MacroList {
  int dialog;
  int list;
  int fileLabel;  // 0: none
};

// The order counts: the rows primitive selects a first row by position, in entries 0 and 2.
constexpr MacroList kMacroLists[] = {
    {dlg::kMacroRun, 100, 104},
    {dlg::kNewMacro, 106, 0},
    {dlg::kEditMacro, 106, 115},
};

DialogBase* macro_dialog(int number) { return dialog_registry().createDialog(number); }

// "name\taccelerator" with the accelerator as the key binding's full
// display text.
std::string display_row(const std::string& row) {
  // A row without a tab is returned unchanged. For "foo\tX" the tab is at 3, so the first 4
  // characters, tab included, are kept and the display text of X follows; "foo\t" stays as it is,
  // with an empty second column.
  size_t tab = row.find('\t');
  if (tab == std::string::npos) return row;
  std::string accelerator = row.substr(tab + 1);
  KeyBinding binding = KeyBinding::fromText(accelerator.c_str());
  const char* shown = accelerator.empty() ? "" : binding.displayText(false);
  return row.substr(0, tab + 1) + shown;
}

}  // namespace

Cell* p_reset_main_macro_dlog_list(Cell*) {
  for (const MacroList& m : kMacroLists) macro_dialog(m.dialog);
  return Punspec;
}

Cell* p_set_main_macro_dlog_list_rows(Cell* a) {
  ArgCursor cursor("set-main-macro-dlog-list-rows", a);
  std::vector<std::string> rows;
  cursor.enterList();
  while (!cursor.atEnd()) rows.push_back(display_row(cursor.getString()));
  cursor.leaveList();
  std::vector<DialogBase*> dialogs;
  // Every dialog is fetched before a list is cleared, so if one is unavailable the call returns
  // with the lists as they were. Position i in dialogs matches entry i of the table.
  for (const MacroList& m : kMacroLists) {
    DialogBase* dialog = macro_dialog(m.dialog);
    if (!dialog) return Punspec;
    dialogs.push_back(dialog);
  }
  for (size_t i = 0; i < dialogs.size(); ++i) {
    int list = kMacroLists[i].list;
    dialogs[i]->clearList(list);
    for (size_t r = 0; r < rows.size(); ++r) dialogs[i]->insertListRow(list, static_cast<int>(r), rows[r].c_str());
    dialogs[i]->refreshList(list);
  }
  // The run dialog and the Macros dialog start on their first row.
  for (size_t i : {size_t{0}, size_t{2}})
    if (dialogs[i]->listRowCount(kMacroLists[i].list) > 0) dialogs[i]->selectListRow(kMacroLists[i].list, 0, true);
  // Comes last, so that each dialog updates itself with the new rows and selection in place.
  for (DialogBase* dialog : dialogs) dialog->update(0);
  return Punspec;
}

Cell* p_set_main_macro_dlog_filename(Cell* a) {
  ArgCursor cursor("set-main-macro-dlog-filename", a);
  std::string name = cursor.getString();
  // Entries whose label number is 0 are passed over, and a dialog that is unavailable does not
  // stop the others.
  for (const MacroList& m : kMacroLists)
    if (m.fileLabel)
      if (DialogBase* dialog = macro_dialog(m.dialog)) dialog->setItemText(m.fileLabel, name.c_str());
  return Punspec;
}

Cell* p_reset_macro_cmdkeytable(Cell*) {
  // set_macro_key_map hands back the map it replaces, which is deleted here.
  delete set_macro_key_map(new KeyMap());
  return Punspec;
}

Cell* p_add_to_macro_cmdkeytable(Cell* a) {
  ArgCursor cursor("add-to-macro-cmdkeytable", a);
  KeyBinding binding = KeyBinding::fromText(cursor.getString());
  // Text that yields no key code adds nothing and raises no error.
  if (binding.keyCode() == 0) return Punspec;
  KeyMap* map = macro_key_map();
  if (!map) {
    map = new KeyMap();
    delete set_macro_key_map(map);
  }
  // The map holds only the command, the same for each key, not which macro the key belongs to.
  map->bind(binding.keyCode(), binding.meta(), binding.shift(), binding.control(), binding.command(),
            cmd::kRunKeyedMacro);
  return Punspec;
}

Cell* p_recording_macro(Cell*) { return is_recording_macro() ? Ptrue : Pfalse; }

Cell* p_set_dirty_macros_flag(Cell*) {
  set_macros_changed(true);
  return Punspec;
}

Cell* p_clear_dirty_macros_flag(Cell*) {
  set_macros_changed(false);
  return Punspec;
}
