// FigureEntitiesDialog: "Edit Figure Entities" (registry dialog 17): the
// external data entities of the active document that name an image file
// and its notation.  Besides the common items: fields 101 "File Name:"
// and 103 "Public Name:", choice 106 "Content Type:" (Notation, Char.
// Data, Specific Char. Data: content kinds 3, 4, 5) and choice 102
// "Figure Type:" holding the document's notation names.  Its buttons
// issue new-figure-entity (289), change-figure-entity (18) and
// delete-figure-entity (64).
#pragma once

#include <cstdint>

#include "gui/entity_dialogs/entity_dialog_base.h"

class EntityStore;

class FigureEntitiesDialog : public EntityDialogBase {
 public:
  static constexpr int32_t kFileNameId = 101;
  static constexpr int32_t kFigureTypeId = 102;
  static constexpr int32_t kPublicNameId = 103;
  static constexpr int32_t kContentTypeId = 106;

  explicit FigureEntitiesDialog(win::HWND owner);

  void showEntity(uint16_t index) override;
  bool addRow(ListItem* list, uint16_t index, int row) override;
  // With an empty file name asks whether to define the entity without
  // one; false on Cancel.
  bool validate() override;
  int contentKind() override;
  const char* publicName() override;
  const char* fileName() override;
  const char* figureType() override;

 private:
  void fillNotations();

  const EntityStore* notations_ = nullptr;
  int notationCount_ = 0;
};
