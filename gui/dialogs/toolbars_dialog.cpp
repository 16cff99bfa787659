/*
 * Lets the user choose which toolbars of a frame are shown. The constructor walks the frame's
 * toolbar list and pairs each toolbar with a check box in entries_; update copies the shown states
 * into the boxes, and canClose carries the boxes' states back through the dock on OK. The entries
 * hold plain pointers, so the toolbars must stay alive while these methods can run.
 */
#include "gui/dialogs/toolbars_dialog.h"

#include <cstring>

#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/dockable_toolbar.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/toolbar_window.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"

namespace {

// The room a check box takes left of its text.
constexpr int kCheckBoxRoom = 20;
// The id of the standard Help button.
constexpr int32_t kHelpButtonId = 4;

// A check box that keeps its state until its control exists and toggles
// on each click.
class ToolbarCheckBox : public DialogItem {
 public:
  ToolbarCheckBox(const char* title, int32_t id, DialogBase* dialog)
      : DialogItem(title, nullptr, nullptr, item_type::kCheckBox, id, dialog, false, 0, nullptr) {
    // Sized by its title, as the box and the text together take the click.
    win::SIZE size{text_width(title) + kCheckBoxRoom, dialog_base_unit_y() + 4};
    setSize(&size);
  }
  void attach() override {
    DialogItem::attach();
    // A state set before the control existed could not be sent to it, so it is sent now.
    applyCheck();
  }
  int32_t value(int32_t id) override {
    // The id -1 addresses the box itself; other ids are left to the base class.
    if (id != -1) return DialogItem::value(id);
    // While a control exists its own state wins, and checked_ is brought up to date with it;
    // without one, the stored state answers.
    if (handle()) checked_ = win::send_message(handle(), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
    return checked_ ? 1 : 0;
  }
  int32_t setValue(int32_t v, int32_t id) override {
    if (id != -1) return DialogItem::setValue(v, id);
    checked_ = v != 0;
    applyCheck();
    return v;
  }
  void activate(int32_t value, int32_t extra) override {
    // The box is flipped before the base class handles the click, so whatever that call triggers
    // reads the new state.
    setValue(this->value(-1) ? 0 : 1, -1);
    DialogItem::activate(value, extra);
  }

 private:
  void applyCheck() {
    if (handle()) win::send_message(handle(), win::BM_SETCHECK, checked_ ? win::BST_CHECKED : 0, 0);
  }
  bool checked_ = false;
};

}  // namespace

ToolbarsDialog::ToolbarsDialog(win::HWND owner, ToolbarWindow* frame)
    : DialogBase("Toolbars", owner, nullptr, nullptr, 1, true),
      frame_(frame ? frame : ToolbarWindow::ofWindow(main_window())) {
  DialogItem* anchor = nullptr;
  size_t longest = 0;
  bool anyTitle = false;
  DialogItem* previous = nullptr;
  int index = 0;
  for (DockableToolbar* t = frame_ ? frame_->firstToolbar() : nullptr; t; t = t->nextToolbar(), ++index) {
    const char* title = t->title() ? t->title() : "";
    auto* box = new ToolbarCheckBox(title, kFirstToolbarCheckId + index, this);
    box->placeBelow(previous, false);
    box->placeRightOf(nullptr, false);
    box->setValue(t->isShown() ? 1 : 0, -1);
    entries_.push_back({kFirstToolbarCheckId + index, box, t});
    const size_t length = std::strlen(title);
    // The strict comparison lets the first of equally long titles win: lengths 4, 9 and 9 make the
    // second box the anchor. Length is counted in bytes, not in pixels.
    if (length > 0 && (!anyTitle || length > longest)) {
      anyTitle = true;
      longest = length;
      anchor = box;
    }
    previous = box;
  }
  // With every title empty, the last box is the anchor; with no toolbars it stays null.
  if (!anyTitle) anchor = previous;
  DialogItem* buttons[] = {add_ok_button(nullptr, this, 0), add_cancel_button(nullptr, this),
                           add_help_button(nullptr, this)};
  layoutButtons(buttons, 3, nullptr, anchor, true);
  setDefaultButton(win::IDOK);
}

void ToolbarsDialog::update(int /*flag*/) {
  // Boxes return to the toolbars' real states, so ticks not yet confirmed with OK are lost.
  for (Entry& e : entries_) e.box->setValue(e.toolbar->isShown() ? 1 : 0, -1);
}

bool ToolbarsDialog::canClose(int32_t id, int32_t /*value*/, int32_t /*extra*/) {
  if (id == win::IDOK) {
    ToolbarDock* dock = frame_ ? frame_->dock() : nullptr;
    if (!dock) return true;
    for (Entry& e : entries_) {
      const bool checked = e.box->value(-1) != 0;
      // Only differences reach the dock. The two tests cannot both act on one toolbar, because
      // they need opposite values of checked.
      if (e.toolbar->isShown() && !checked) dock->hideToolbar(e.toolbar);
      if (!e.toolbar->isShown() && checked) dock->showToolbar(e.toolbar);
    }
    // One relayout after the loop covers all the changes together.
    dock->relayout();
    return true;
  }
  if (id == kHelpButtonId) show_help_context(kToolbarsHelpContext);
  return false;
}
