/*
 * Keeps a style dialog tied to one style entry of the active window's display options. A refresh
 * enters at update, which asks styleToShow for an id; showStyle stores the options and id, and the
 * derived dialog's fill reads them back through shownRecord and shownStyleName. The options
 * pointer is borrowed, so it is dropped when its document goes, after which those readers answer a
 * null record and an empty name.
 */
#include "gui/style_dialogs/shown_style_dialog.h"

#include <cstdio>

#include "gui/toolkit/document_window_link.h"
#include "gui/style_dialogs/edit_styles_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "styles/display_options.h"

ShownStyleDialog::ShownStyleDialog(const char* title, win::HWND owner, int32_t number)
    : DialogBase(title, owner, nullptr, nullptr, number, false) {}

std::string ShownStyleDialog::shownStyleName() { return options_ ? options_->styleName(styleId_) : std::string(); }

const StyleRecord* ShownStyleDialog::shownRecord() const { return options_ ? options_->styleById(styleId_) : nullptr; }

void ShownStyleDialog::showStyle(DisplayOptions* options, uint16_t id) {
  options_ = options;
  styleId_ = id;
  if (options_ && !options_->isValidStyleId(styleId_)) styleId_ = options_->defaultStyleId();
  // Must come after both members are set, because fill takes no arguments and reads the style back
  // from them.
  fill();
}

uint16_t ShownStyleDialog::styleToShow(DocumentWindowLink& window) {
  if (!perElement()) return window.styleIdAtSelection();
  EditStylesDialog* styles = edit_styles_dialog();
  DisplayOptions* options = window.styleOptions();
  // The lookup goes by name in this window's own options. Without an Edit Styles dialog or options
  // there is nothing to look up, hence kNoStyle.
  return styles && options ? options->styleId(styles->styleName().c_str()) : kNoStyle;
}

void ShownStyleDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  DisplayOptions* options = window ? window->styleOptions() : nullptr;
  // A refresh that shows the same style keeps what the user typed.
  if (options && (flag || options != options_ || styleToShow(*window) != styleId_))
    showStyle(options, styleToShow(*window));
  else if (!options)
    options_ = nullptr;  // the options of a window that went are never read
  setItemEnabled(options != nullptr, kApplyId);
  setItemEnabled(options != nullptr, kResetId);
}

void ShownStyleDialog::afterCommand(int32_t id, int32_t value, int32_t) {
  if (id == kResetId) {
    if (options_) fill();
    return;
  }
  itemChanged(id, value);
}

void ShownStyleDialog::windowDocumentGoing(DocumentWindowLink* window) {
  // The options are compared, not the window, so another document's going leaves the shown style
  // alone.
  if (window && window->styleOptions() == options_) options_ = nullptr;
}

std::string ShownStyleDialog::title_for(const char* format, const char* plain, DocumentWindowLink* window) {
  std::string name;
  if (perElement())
    name = shownStyleName();
  else if (window)
    name = window->styleTitleAtSelection();
  if (name.empty()) return plain;
  char title[256];
  // snprintf cuts a long result to 255 characters plus the terminator.
  std::snprintf(title, sizeof title, format, name.c_str());
  return title;
}
