/*
 * Turns an insert, form or font command into a paste of ready-made markup. While the arguments are
 * read the template is looked up by command number, then command and request are renumbered as
 * paste-string and the base class treats the template as its replacement text. After do and redo
 * the caret is set back from the end of the selection by the template's offset. The lookup has to
 * come before the renumbering, which loses the original number.
 */
#include "commands/edit/markup_template_command.h"

#include <strings.h>

#include <string>

#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"

namespace {

// The 7 characters of "</FORM>" give -7.
int32_t back_over(const std::string& text) { return -static_cast<int32_t>(text.size()); }

// Two back from the end lies before the closing quote and bracket, so the caret stands inside the
// empty NAME value.
MarkupTemplate input(const char* type) { return {std::string("<INPUT TYPE=\"") + type + "\" NAME=\"\">", -2}; }

// "<X></X>" with the caret between the tags.
MarkupTemplate start_and_end(const std::string& name, const std::string& inside = "") {
  // The inside text follows the name directly, so it must bring its own leading blank.
  const std::string end = "</" + name + ">";
  return {"<" + name + inside + ">" + end, back_over(end)};
}

// Case is ignored for the comparison only: the name goes into the markup as it was given.
bool same_name(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The element of insert-from-toolbar, possibly followed by COMPACT.
MarkupTemplate toolbar_template(const std::string& x) {
  if (x.empty()) return {};
  // The last blank divides name and word: "UL compact" gives a UL element with the COMPACT
  // attribute, while "UL x" gives an empty template.
  if (size_t blank = x.rfind(' '); blank != std::string::npos) {
    if (!same_name(x.substr(blank + 1), "COMPACT")) return {};
    return start_and_end(x.substr(0, blank), " COMPACT=\"COMPACT\"");
  }
  // Only a start tag is written, and offset 0 leaves the caret behind it.
  if (same_name(x, "ISINDEX")) return {"<" + x + ">", 0};
  auto with_empty = [&](const char* attribute) { return MarkupTemplate{"<" + x + " " + attribute + "=\"\">", -2}; };
  if (same_name(x, "BASE") || same_name(x, "LINK")) return with_empty("HREF");
  if (same_name(x, "META")) return with_empty("CONTENT");
  if (same_name(x, "IMG")) return with_empty("SRC");
  return start_and_end(x);
}

// The FONT templates of a face or size: the caret between the tags.
MarkupTemplate font(const char* attribute, const std::string& value) {
  return start_and_end("FONT", std::string(" ") + attribute + "=\"" + value + "\"");
}

}  // namespace

MarkupTemplate markup_template_for(int16_t command, const char* x) {
  // A missing text counts as empty: a font face command then writes an empty FACE value, and the
  // toolbar command has no template.
  const std::string text = x ? x : "";
  switch (command) {
    case cmd::kInsertButtonInput: return input("BUTTON");
    case cmd::kInsertCheckboxInput: return input("CHECKBOX");
    // Three back from the end is just before "-->", so typing fills the comment.
    case cmd::kInsertComment: return {"<!---->", -3};
    case cmd::kInsertDropDownMenu: return {"<SELECT SIZE=\"1\">", 0};
    case cmd::kInsertFileInput: return input("FILE");
    case cmd::kInsertForm: return start_and_end("FORM");
    case cmd::kInsertHiddenInput: return input("HIDDEN");
    case cmd::kInsertImageInput: return input("IMAGE");
    case cmd::kInsertPasswordInput: return input("PASSWORD");
    case cmd::kInsertRadioInput: return input("RADIO");
    case cmd::kInsertResetInput: return input("RESET");
    case cmd::kInsertSelect: return {"<SELECT SIZE=\"3\">", 0};
    case cmd::kInsertSubmitInput: return input("SUBMIT");
    case cmd::kInsertTable: return start_and_end("TABLE");
    case cmd::kInsertTextInput: return input("TEXT");
    // The 18 characters from the closing quote of NAME to the end are stepped over, which puts the
    // caret inside the NAME value.
    case cmd::kInsertTextarea: return {"<TEXTAREA NAME=\"\" ROWS=\"\" COLS=\"\">", -18};
    // Nine back passes the end tag (7) and the quote and bracket before it (2), into the COLOR
    // value. Face and size come with their value, so there the caret goes between the tags.
    case cmd::kSetFontColor: return {"<FONT COLOR=\"\"></FONT>", -9};
    case cmd::kSetFontFace: return font("FACE", text);
    case cmd::kSetFontSize: return font("SIZE", text);
    case cmd::kInsertFromToolbar: return toolbar_template(text);
    default: return {};
  }
}

MarkupTemplateCommand::MarkupTemplateCommand(int16_t number, RulesCheckedView* view)
    : ReplaceTextCommand(number, view) {}

void MarkupTemplateCommand::readArguments(CommandRequest& request) {
  const char* x = request.stringArg();
  if (ArgCursor* cursor = request.argCursor()) {
    // A script's argument replaces the request's string; a missing, nil or non-string one counts
    // as no text and raises no error here.
    x = !cursor->atEndOrNil() && cursor->peekIsString() ? cursor->getString() : nullptr;
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
    // The base class finishes a cursor it finds in the request, and this one is already finished.
    request.clearArgCursor();
  }
  template_ = markup_template_for(commandNumber(), x);
  if (template_.text.empty()) return raise_failure(&cancel_failure());
  // As paste-string the base class collapses the selection to the end of the inserted text, the
  // point moveCaret counts back from.
  setCommandNumber(cmd::kPasteString);
  request.setCommandNumber(cmd::kPasteString);
  // The request only points at the text, which lives in template_; the member must not change
  // while the request is in use.
  request.setStringArg(template_.text.c_str());
  ReplaceTextCommand::readArguments(request);
}

// Bypasses the base class's search for a text and, with it, the copy it keeps for macros.
std::string MarkupTemplateCommand::replacementText(CommandRequest&) { return template_.text; }

void MarkupTemplateCommand::moveCaret() {
  const DocLocation& selection = view()->selection();
  const uint32_t back = static_cast<uint32_t>(-template_.caretOffset);
  // "<FORM></FORM>" pasted at 10 ends at 23, and 7 back gives 16, right after the start tag. An
  // end smaller than the step would wrap below zero, so the caret then stays where it is.
  if (template_.caretOffset == 0 || selection.end() < back) return;
  const uint32_t at = selection.end() - back;
  view()->setSelection(DocLocation(selection.node(), at, at));
}

void MarkupTemplateCommand::doIt() {
  ReplaceTextCommand::doIt();
  if (!failure_pending()) moveCaret();
}

void MarkupTemplateCommand::redo() {
  ReplaceTextCommand::redo();
  if (!failure_pending()) moveCaret();
}

EditCommand* make_markup_template_command(int16_t command, DocView* window) {
  return new MarkupTemplateCommand(command, window);
}
