/*
 * Connects the numbers of the small registry dialogs to the code that builds them. One factory
 * serves all of these numbers and picks the class by a switch. The about boxes take their title
 * text from a static string that registration fills.
 */
#include "gui/dialogs/small_dialogs.h"

#include <string>

#include "gui/builder/about_dialog.h"
#include "gui/dialogs/bookmarks_dialog.h"
#include "gui/entity_dialogs/character_reference_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/export_dialog.h"
#include "gui/entity_dialogs/figure_entities_dialog.h"
#include "gui/entity_dialogs/insert_entity_dialog.h"
#include "gui/entity_dialogs/marked_section_dialog.h"
#include "gui/dialogs/rules_file_dialog.h"
#include "gui/dialogs/tag_usage_dialog.h"
#include "h/dialog_numbers.h"

namespace {

std::string& display_name() {
  static std::string name;
  return name;
}

// The numbers here and the list in register_small_dialogs must be kept in step: a number
// registered without a case would yield a null dialog.
DialogBase* make_small_dialog(int number, win::HWND parent) {
  switch (number) {
    case dlg::kExport: return new ExportDialog(parent);
    case dlg::kTagUsage: return new TagUsageDialog(parent);
    case dlg::kInsertEntity: return new InsertEntityDialog(parent);
    case dlg::kInsertCharacterReference: return new CharacterReferenceDialog(parent);
    case dlg::kMarkedSection: return new MarkedSectionDialog(parent);
    case dlg::kFigureEntities: return new FigureEntitiesDialog(parent);
    case dlg::kRulesFile: return new RulesFileDialog(parent);
    case dlg::kBookmarks: return new BookmarksDialog(parent);
    // The name is read when the box is created, not when the factory is registered, so a later
    // registration with another name affects boxes created after it.
    case dlg::kAbout: return new AboutDialog(parent, display_name().c_str(), true);
    case dlg::kAboutRulesBuilder: return new AboutDialog(parent, display_name().c_str(), false);
    default: return nullptr;
  }
}

}  // namespace

void register_small_dialogs(const char* displayName) {
  // A null name is stored as empty text, because assigning a null pointer to a std::string is
  // undefined.
  display_name() = displayName ? displayName : "";
  for (int number : {dlg::kExport, dlg::kTagUsage, dlg::kInsertEntity, dlg::kInsertCharacterReference, dlg::kMarkedSection,
                     dlg::kFigureEntities, dlg::kRulesFile, dlg::kBookmarks, dlg::kAbout, dlg::kAboutRulesBuilder})
    register_dialog_factory(number, make_small_dialog);
}
