// InsertImageCommand: insert-image.  An IMG inserted as the split-insert
// commands insert, its SRC, ALT, ALIGN, WIDTH and HEIGHT read from a
// script (five strings, an empty one leaving the attribute out) or set in
// the Image Properties dialog.  The IMG is selected afterwards.
//
// Macro form: (insert-image "SRC" "ALT" "ALIGN" "WIDTH" "HEIGHT"), each
// value escaped, so that a replay reads the same five strings whatever the
// values hold.
#pragma once

#include <string>

#include "commands/html/split_insert_command.h"

class EditableRules;
class ElementNode;

class InsertImageCommand : public SplitInsertCommand {
 public:
  InsertImageCommand(int16_t number, HtmlView* view);

  Document* buildFragment(CommandRequest& request) override;
  void afterInsert(const DocLocation* state) override;
  std::string makeMacroString() override;

  ElementNode* image() const { return image_; }

 private:
  ElementNode* image_ = nullptr;
  std::string macroArguments_;
};

// The five attribute values of the image (SRC, ALT, ALIGN, WIDTH, HEIGHT),
// each escaped between double quotes, separated by blanks.
std::string image_macro_arguments(const ElementNode& image, const EditableRules& rules);
