// The attribute dialogs of Edit Styles: conditions are texts of the form
// NAME="value".
//
//   SpecifyAttributesDialog     65  the attributes declared for the Edit
//                                   Styles element (101) and the
//                                   conditions in use (102); Add (104)
//                                   makes a condition from the attribute
//                                   and the value field, replacing the
//                                   attribute's condition; Delete (107);
//                                   Done (103, *int-cr8*) hands the
//                                   conditions to Edit Styles.  A double
//                                   click on an attribute opens Assign
//                                   Attribute Value (*int-cr12*).
//   AssignAttributeValueDialog  66  one value for the attribute chosen in
//                                   Specify Attributes; Apply (1,
//                                   *int-cr13*) hands the condition back
//                                   to Specify Attributes.
//
// The value field suits the attribute's declared value: a choice of the
// allowed values (or of the document's entity names), an ID, IDREF or
// IDREFS field, or a plain text field.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class EditableRules;

// The declared value of the element's attribute as the value fields tell
// it apart; kNoAttribute when the rules do not declare it.
enum class AttributeField { kNoAttribute, kText, kChoice, kId, kIdref, kIdrefs };

class SpecifyAttributesDialog : public DialogBase {
 public:
  static constexpr int32_t kAttributesId = 101;
  static constexpr int32_t kConditionsId = 102;
  static constexpr int32_t kDoneId = 103;
  static constexpr int32_t kAddId = 104;
  static constexpr int32_t kDeleteId = 107;
  static constexpr int32_t kAttributeNameId = 108;
  static constexpr int32_t kTextValueId = 109;
  static constexpr int32_t kIdValueId = 110;
  static constexpr int32_t kChoiceValueId = 111;
  static constexpr int32_t kElementLabelId = 113;
  static constexpr int32_t kElementNameId = 114;
  static constexpr int32_t kIdrefValueId = 115;
  static constexpr int32_t kIdrefsValueId = 116;
  static constexpr int32_t kResetId = 3;

  explicit SpecifyAttributesDialog(win::HWND owner);

  // Every condition of list 102 followed by a blank.
  std::string conditionsText();
  // The attribute shown in field 108 (empty when none).
  std::string chosenAttribute();
  // Puts the condition into list 102, replacing the attribute's one.
  void addCondition(const std::string& condition);

  void update(int flag) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void fill();
  void chooseAttribute(const std::string& name, const std::string& value);
  int32_t valueFieldId();
  void enableButtons();

  std::string element_;
};

class AssignAttributeValueDialog : public DialogBase {
 public:
  static constexpr int32_t kApplyId = 1;
  static constexpr int32_t kAttributeNameId = 103;
  static constexpr int32_t kTextValueId = 104;
  static constexpr int32_t kIdrefsValueId = 105;
  static constexpr int32_t kChoiceValueId = 106;

  explicit AssignAttributeValueDialog(win::HWND owner);

  // NAME="value".
  std::string assignmentText();

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  int32_t valueFieldId();
  std::string typedValue();

  AttributeField field_ = AttributeField::kText;
};

// The registry's Specify Attributes dialog when it has been made.
SpecifyAttributesDialog* specify_attributes_dialog();
