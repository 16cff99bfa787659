/*
 * Decides which commands a markup text window takes itself and which it hands on. A name table is
 * turned into command numbers on first use, and that one array serves both the test for template
 * commands and the command states. commandForRequest answers with a command, with the handled
 * marker once a dialog has done the work, or with null for the next context; requests it does not
 * recognise go to TextDocView. Menu and state updates run the base class first and then override
 * single entries.
 */
#include "views/html/html_source_doc_view.h"

#include <algorithm>
#include <array>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_names.h"
#include "views/window/view_shell_hooks.h"

namespace {

// The enabled commands by name; the first twenty make markup templates.
constexpr const char* kEnabledNames[] = {
    "insert-from-toolbar", "set-font-color",     "set-font-size",         "set-font-face",
    "insert-table",        "insert-comment",     "insert-form",           "insert-text-input",
    "insert-password-input", "insert-checkbox-input", "insert-radio-input", "insert-submit-input",
    "insert-reset-input",  "insert-image-input", "insert-button-input",   "insert-file-input",
    "insert-hidden-input", "insert-textarea",    "insert-select",         "insert-drop-down-menu",
    "launch-browser1",     "launch-browser2",    "launch-browser3",       "launch-browser4",
    "mosaic-preview",
};
constexpr size_t kEnabledCount = std::size(kEnabledNames);
// The length of the table's template prefix, which is all isTemplateCommand searches. A template
// name placed after it would not be dispatched as one, so the table's order and this count must
// change together.
constexpr size_t kTemplateCount = 20;

const std::array<int16_t, kEnabledCount>& enabled_numbers() {
  static const std::array<int16_t, kEnabledCount> numbers = [] {
    std::array<int16_t, kEnabledCount> out{};
    for (size_t i = 0; i < kEnabledCount; ++i) out[i] = static_cast<int16_t>(command_number(kEnabledNames[i]));
    return out;
  }();
  return numbers;
}

}  // namespace

HtmlSourceDocView::HtmlSourceDocView() {
  setStructurePaneName("Outline View");
  setFormatWidth(kLayoutWidth);
}

HtmlSourceDocView::HtmlSourceDocView(Document* document, DisplayOptions* options) : TextDocView(document, options) {
  setStructurePaneName("Outline View");
  setFormatWidth(kLayoutWidth);
}

std::span<const int16_t> HtmlSourceDocView::enabledCommands() { return enabled_numbers(); }

bool HtmlSourceDocView::isTemplateCommand(int16_t command) {
  const auto& numbers = enabled_numbers();
  // The search ends before index 20, "launch-browser1", so the browser and preview commands answer
  // false here.
  return std::find(numbers.begin(), numbers.begin() + kTemplateCount, command) != numbers.begin() + kTemplateCount;
}

EditCommand* HtmlSourceDocView::commandForRequest(CommandRequest& request) {
  int16_t n = request.commandNumber();
  // The structured views' commands are the next context's to handle (the
  // list of commands only structured windows handle is empty).
  if (n == cmd::kInterpret || n == cmd::kShowTagView || n == cmd::kShowWysiwygView) return nullptr;
  if (n == cmd::kDropFiles) return view_paste_string_command(this);
  if (isTemplateCommand(n)) return view_markup_template_command(n, this);
  if (n == cmd::kMosaicPreview) {
    if (!request.hasArgument()) {
      // The chooser may leave the browser unset, so the setting is read again before the dialog is
      // shown.
      if (!view_browser_is_set()) view_choose_browser_executable();
      if (view_browser_is_set()) view_show_browsers_dialog(true);
      return handled_command();
    }
    // An argument that is not a string only brings up the choice of the executable; a string
    // argument goes on to the preview.
    if (request.argType() != arg_kind::kString) {
      view_choose_browser_executable();
      return handled_command();
    }
    return view_preview_command(n, this);
  }
  // The range test needs the four launch numbers to be consecutive.
  if (n >= cmd::kLaunchBrowser1 && n <= cmd::kLaunchBrowser4) return view_preview_command(n, this);
  return TextDocView::commandForRequest(request);
}

void HtmlSourceDocView::setupMenu() {
  TextDocView::setupMenu();
  setMenuItemString(cmd::kValidate, "Check &HTML");
}

void HtmlSourceDocView::updateCommandStates() {
  TextDocView::updateCommandStates();
  // Set after the base class's states so that these win.
  for (int16_t command : enabled_numbers()) setCommandState(command, 1);
  view_enable_only_toolbar_commands(enabled_numbers().data(), static_cast<int>(kEnabledCount));
  bool recording = view_macro_recording();
  setCommandState(cmd::kMacroStart, recording ? 0 : 1);
  setCommandState(cmd::kEditMacro, recording ? 0 : 1);
  setCommandState(cmd::kMacroStop, recording ? 1 : 0);
}
