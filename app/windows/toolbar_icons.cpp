/*
 * Maps toolbar commands to icon names through a fixed table searched from the top. The names
 * follow the freedesktop icon naming style, so they name icons to be found in a theme and are not
 * file paths.
 */
#include "app/windows/toolbar_icons.h"

#include "h/command_numbers.h"

namespace {

struct ToolbarIcon {
  int16_t command;
  const char* icon;
};

// The groups are only for the reader: the search ignores them, and the order matters only if a
// command is listed twice, when the first row wins. A new row can therefore go anywhere.
const ToolbarIcon kToolbarIcons[] = {
    // Standard
    {cmd::kNew, "document-new"},
    {cmd::kOpen, "document-open"},
    {cmd::kSave, "document-save"},
    {cmd::kFindAndReplace, "edit-find-replace"},
    {cmd::kFindNext, "edit-find"},
    {cmd::kCheckSpelling, "tools-check-spelling"},
    {cmd::kCut, "edit-cut"},
    {cmd::kCopy, "edit-copy"},
    {cmd::kPaste, "edit-paste"},
    {cmd::kUndo, "edit-undo"},
    {cmd::kRedo, "edit-redo"},
    {cmd::kInsertAnchor, "insert-link"},
    {cmd::kInsertImage, "insert-image"},
    {cmd::kInsertOleControl, "insert-object"},
    {cmd::kBackDoc, "go-previous"},
    {cmd::kForwardDoc, "go-next"},
    {cmd::kValidateAccessibility, "preferences-desktop-accessibility"},
    {cmd::kHelp, "help-contents"},
    // Formatting
    {cmd::kIncrementFontSize, "zoom-in"},
    {cmd::kDecrementFontSize, "zoom-out"},
    {cmd::kChangeDecor, "preferences-desktop-theme"},
    {cmd::kInsertBold, "format-text-bold"},
    {cmd::kInsertItalic, "format-text-italic"},
    {cmd::kInsertUnderline, "format-text-underline"},
    {cmd::kSetLeftAlign, "format-justify-left"},
    {cmd::kSetCenterAlign, "format-justify-center"},
    {cmd::kSetRightAlign, "format-justify-right"},
    // QuickTools
    {cmd::kInsertCharRef, "accessories-character-map"},
    {cmd::kRemove, "edit-clear"},
    // Macros
    {cmd::kMacroStart, "media-record"},
    {cmd::kMacroStop, "media-playback-stop"},
    {cmd::kEditMacro, "media-playback-start"},
};

}  // namespace

const char* toolbar_icon_name(int16_t command) {
  for (const ToolbarIcon& entry : kToolbarIcons)
    if (entry.command == command) return entry.icon;
  // Null means that the command has no row here, so callers must check before using the name. A
  // name that is returned is a string literal and stays valid for the whole run.
  return nullptr;
}
