// ShownStyleDialog: the base of the modeless style dialogs of the registry
// (Display Options, Colors, Separation, Ruler, Affixes).  Each shows one
// style entry of the active document window's display options and hands
// its fields to the command its Apply button issues with the dialog as
// the typed argument.
//
// Update (when shown and when visible dialogs are refreshed): with an
// active document window that has display options, the dialog takes the
// style the window answers (styleToShow: the element's at the selection
// by default), fills itself and enables Apply and Reset; otherwise it
// disables both.  A refresh that is not forced refills only when the
// style to show changed, so fields being edited are kept.  Reset fills the dialog again from the style it holds.
// An invalid style id is always replaced by the default style's, so a
// dialog that holds options always shows a live style.  The per-element
// variants show the style named in the Edit Styles dialog.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"
#include "gui/style_dialogs/style_list_source.h"
#include "h/dialog_numbers.h"

class DisplayOptions;
class StyleRecord;

class ShownStyleDialog : public DialogBase, public ShownStyle {
 public:
  static constexpr int32_t kApplyId = 1;
  static constexpr int32_t kResetId = 3;
  static constexpr uint16_t kNoStyle = 0xFFFF;

  ShownStyleDialog(const char* title, win::HWND owner, int32_t number);

  std::string shownStyleName() override;
  uint16_t shownStyleId() override { return styleId_; }
  DisplayOptions* shownOptions() const { return options_; }

  void update(int flag) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  void windowDocumentGoing(DocumentWindowLink* window) override;

  // Shows that style of the options (an invalid id: the default style)
  // and fills the fields from it.
  void showStyle(DisplayOptions* options, uint16_t id);

 protected:
  // The style the update shows for the window.
  virtual uint16_t styleToShow(DocumentWindowLink& window);
  // Puts the shown style into the fields.
  virtual void fill() = 0;
  // A notification of one of the dialog's own items (Reset is handled).
  virtual void itemChanged(int32_t /*id*/, int32_t /*value*/) {}
  // The record of the shown style; none without options.
  const StyleRecord* shownRecord() const;
  // "FORMAT" filled with the window's name for the selection (the
  // per-element variants: the shown style's name), or `plain` when there
  // is none.
  std::string title_for(const char* format, const char* plain, DocumentWindowLink* window);
  // The per-element variants show the style named in the Edit
  // Styles dialog instead of the one at the selection.
  bool perElement() const { return controlId() >= dlg::kElementDisplayOptions && controlId() <= dlg::kElementAffixes; }

 private:
  DisplayOptions* options_ = nullptr;
  uint16_t styleId_ = kNoStyle;
};
