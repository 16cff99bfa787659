// DocView: the window operations whose bodies the shell gives
// (doc_view_shell_hooks.h), and what a window without a shell does.
#include "views/docwindow/doc_view.h"

#include <vector>

#include "document/command/command_shell_hooks.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "views/docwindow/doc_view_shell_hooks.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

void DocView::beginBusy() {
  // The nesting is read before the base call opens this section, so the hook runs for the
  // outermost section only and sees the window as it was before it.
  if (busyNesting() <= 0)
    if (auto began = doc_view_shell_hooks().busyBegan) began(*this);
  CommandContext::beginBusy();
}

void DocView::busyEnded() {
  if (auto ended = doc_view_shell_hooks().busyEnded) ended(*this);
}

void DocView::remindToSave() {
  if (auto remind = doc_view_shell_hooks().remindToSave) remind(*this);
}

void DocView::updateCommandStates() {
  if (auto update = doc_view_shell_hooks().updateCommandStates) update(*this);
}

void DocView::activate() {
  if (auto run = doc_view_shell_hooks().activate) run(*this);
}

void DocView::deactivate() {
  if (auto run = doc_view_shell_hooks().deactivate) run(*this);
}

void DocView::setCommandsEnabled(const int16_t* ids, int count, bool flag) {
  for (int i = count - 1; i >= 0; --i) setCommandDisabled(ids[i], flag);
}

// The window's data is with at most one view at a time, and viewDataHolder_ names that view.
// Lending to the current holder does nothing; lending to another view first takes the data back,
// and lending to null only takes it back.
void DocView::lendViewData(ViewWindow* view) {
  if (view == viewDataHolder_) return;
  takeBackViewData();
  if (!view) return;
  view->swapUserData(viewData_);
  viewDataHolder_ = view;
}

// Makes the same swap with the holder a second time, which returns each side's data. Clearing the
// holder afterwards keeps a repeated call from swapping them again.
void DocView::takeBackViewData() {
  if (!viewDataHolder_) return;
  viewDataHolder_->swapUserData(viewData_);
  viewDataHolder_ = nullptr;
}

// Without a hook nobody is asked and the answer is true, whatever noCancel says.
bool DocView::askSaveChanges(bool noCancel) {
  auto ask = doc_view_shell_hooks().askSaveChanges;
  return ask ? ask(*this, noCancel) : true;
}

void DocView::attachToMainFrame() {
  if (auto attach = doc_view_shell_hooks().attachToMainFrame) attach(*this);
}

void DocView::createFrame() {
  if (auto create = doc_view_shell_hooks().createFrame) create(*this);
}

// The hook replaces the window's own registration instead of adding to it, so a shell that fills
// this entry has to do the registering itself.
void DocView::addToApplication(void* application) {
  if (auto add = doc_view_shell_hooks().addToApplication) {
    add(*this, application);
    return;
  }
  registerWithApplication(application);
}

// As with addToApplication, a filled hook takes the place of the base menu setup; the base version
// does not run after it.
void DocView::setupMenu() {
  if (auto setup = doc_view_shell_hooks().setupMenu) {
    setup(*this);
    return;
  }
  CommandContext::setupMenu();
}

void DocView::updateMarksMenu() {
  if (auto update = doc_view_shell_hooks().updateMarksMenu) update(*this);
}

// State 0 only reports in the status line. Any other state is handed to the main view as a control
// value, followed by a full redraw, and no message is written; showRulesCheckingOff treats those
// states in the same way.
void DocView::showRulesCheckingOn(int state) {
  if (state == 0) {
    setStatusMessage("Rules Checking: On");
    return;
  }
  if (ViewWindow* main = mainView()) {
    main->viewControl(state);
    main->redrawWhole();
  }
}

void DocView::showRulesCheckingOff(int state) {
  if (state == 0) {
    setStatusMessage("Rules Checking: Off");
    return;
  }
  if (ViewWindow* main = mainView()) {
    main->viewControl(state);
    main->redrawWhole();
  }
}

// Checking counts as off when there is no document or no rules, so the message can be asked for at
// any time.
void DocView::showRulesCheckingState() {
  if (document() && hasRules() && document()->rulesChecker().checking())
    showRulesCheckingOn(0);
  else
    showRulesCheckingOff(0);
}

// The base class does the switching, and the checker is asked afterwards, so the message shows the
// state that really resulted. The menu is marked for a new setup in either case.
void DocView::toggleRulesChecking() {
  if (!document() || !hasRules()) return;
  RulesCheckedView::toggleRulesChecking();
  setMenuNeedsSetup(true);
  if (document()->rulesChecker().checking())
    showRulesCheckingOn(0);
  else
    showRulesCheckingOff(0);
}

void DocView::setMenuItemString(int16_t command, const char* text) {
  if (auto set = doc_view_shell_hooks().setMenuItemString) {
    set(*this, command, text);
    return;
  }
  view_set_menu_item_text(command, text);
}

// Gives an empty string when no hook is set, so an empty result does not prove that the item has
// no text.
std::string DocView::getMenuItemString(int16_t command) {
  auto get = doc_view_shell_hooks().getMenuItemString;
  return get ? get(*this, command) : std::string();
}

void DocView::checkMenuItem(int16_t command, bool check) {
  if (auto run = doc_view_shell_hooks().checkMenuItem) run(*this, command, check);
}

void DocView::enableMenuItem(int16_t command, bool enable) {
  if (auto run = doc_view_shell_hooks().enableMenuItem) run(*this, command, enable);
}

// Answers false without a hook, as if the menu held no items.
bool DocView::menuHasItem(int16_t command) {
  auto has = doc_view_shell_hooks().menuHasItem;
  return has && has(*this, command);
}

void DocView::appendMenuItem(int16_t besideCommand, const char* text, int16_t command) {
  if (auto run = doc_view_shell_hooks().appendMenuItem) run(*this, besideCommand, text, command);
}

void DocView::deleteMenuItem(int16_t command) {
  if (auto run = doc_view_shell_hooks().deleteMenuItem) run(*this, command);
}

// Collects the commands with a non-zero state and passes them as the complete enabled set. If only
// 3 and 8 have one, the list is {3, 8} with count 2, and a command left out is not enabled.
// commandState must be up to date before this is called.
void DocView::applyToolbarStates() {
  if (!frame()) return;
  std::vector<int16_t> enabled;
  for (int command = 1; command <= kLastCommand; ++command)
    if (commandState(command) != 0) enabled.push_back(static_cast<int16_t>(command));
  view_enable_only_toolbar_commands(enabled.data(), static_cast<int>(enabled.size()));
}

void DocView::setStatusMessage(const char* text) { show_status_text(text); }

// A main view alone is not enough: without a frame the answer is null.
ViewWindow* DocView::currentView() const { return frame() ? mainView() : nullptr; }

bool DocView::clipboardHasText() const {
  auto has = doc_view_shell_hooks().clipboardHasText;
  return has && has();
}
