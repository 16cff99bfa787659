// The small style dialogs, each editing one part of a style entry or the
// global properties; Apply issues the dialog's command with the dialog as
// the typed argument, and the command reads the fields by control id.
//
//   SeparationDialog     13  separation-properties (352): 101 Top space,
//                            102 Bottom space, 103 Special ("Tabbed"),
//                            label 106 the style name
//   RulerDialog          15  ruler-properties (339): 101 Left, 102 Right
//                            and 103 First indent, 105 Tabs, label 111
//                            the style name
//   GlobalMarginsDialog  21  global-properties (150): 101 Left margin at,
//                            102 Right margin at
//   AffixesDialog        23  affix-properties (83): 101 Prefix string,
//                            102 Suffix string (the registry refuses 23)
//
// A block style enables the spaces (Separation) and the ruler fields; an
// inline one disables them (Separation enables Special instead).
#pragma once

#include <cstdint>

#include "gui/toolkit/dialog_base.h"
#include "gui/style_dialogs/shown_style_dialog.h"

class DisplayOptions;

class SeparationDialog : public ShownStyleDialog {
 public:
  static constexpr int32_t kTopSpaceId = 101;
  static constexpr int32_t kBottomSpaceId = 102;
  static constexpr int32_t kSpecialId = 103;
  static constexpr int32_t kNameLabelId = 106;

  SeparationDialog(win::HWND owner, int32_t number);

 protected:
  void fill() override;
};

class RulerDialog : public ShownStyleDialog {
 public:
  static constexpr int32_t kLeftIndentId = 101;
  static constexpr int32_t kRightIndentId = 102;
  static constexpr int32_t kFirstIndentId = 103;
  static constexpr int32_t kTabsId = 105;
  static constexpr int32_t kNameLabelId = 111;

  RulerDialog(win::HWND owner, int32_t number);

 protected:
  void fill() override;
};

class AffixesDialog : public ShownStyleDialog {
 public:
  static constexpr int32_t kPrefixId = 101;
  static constexpr int32_t kSuffixId = 102;

  AffixesDialog(win::HWND owner, int32_t number);

  void update(int flag) override;

 protected:
  void fill() override;
};

// Not a style's dialog: it shows the display options' global margins.  Its
// update without a document window keeps its values and buttons; with one
// it refills only when forced or when the window's options changed.
class GlobalMarginsDialog : public DialogBase {
 public:
  static constexpr int32_t kLeftMarginId = 101;
  static constexpr int32_t kRightMarginId = 102;

  explicit GlobalMarginsDialog(win::HWND owner);

  void update(int flag) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  void windowDocumentGoing(DocumentWindowLink* window) override;

 private:
  DisplayOptions* options_ = nullptr;
};
