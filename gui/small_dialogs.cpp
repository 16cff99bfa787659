/*
 * Maps dialog numbers to the classes of the small dialogs and registers one shared factory for
 * them all, so that a dialog is created only when the factory is called with its number.
 */
#include "gui/small_dialogs.h"

#include <string>

#include "gui/about_dialog.h"
#include "gui/bookmarks_dialog.h"
#include "gui/character_reference_dialog.h"
#include "gui/dialog_registry.h"
#include "gui/export_dialog.h"
#include "gui/figure_entities_dialog.h"
#include "gui/insert_entity_dialog.h"
#include "gui/marked_section_dialog.h"
#include "gui/rules_file_dialog.h"
#include "gui/tag_usage_dialog.h"

namespace {

// A local static is built on first use, so the name exists whenever it is needed.
std::string& display_name() {
  static std::string name;
  return name;
}

DialogBase* make_small_dialog(int number, win::HWND parent) {
  switch (number) {
    case 4: return new ExportDialog(parent);
    case 11: return new TagUsageDialog(parent);
    case 12: return new InsertEntityDialog(parent);
    case 14: return new CharacterReferenceDialog(parent);
    case 16: return new MarkedSectionDialog(parent);
    case 17: return new FigureEntitiesDialog(parent);
    case 18: return new RulesFileDialog(parent);
    case 24: return new BookmarksDialog(parent);
    case 51: return new AboutDialog(parent, display_name().c_str(), true);
    case 52: return new AboutDialog(parent, display_name().c_str(), false);
    default: return nullptr;
  }
}

}  // namespace

void register_small_dialogs(const char* displayName) {
  // Stored before the factories are registered, so the about dialogs find it.
  display_name() = displayName ? displayName : "";
  // Each number needs its case in make_small_dialog, which otherwise returns null.
  for (int number : {4, 11, 12, 14, 16, 17, 18, 24, 51, 52}) register_dialog_factory(number, make_small_dialog);
}
