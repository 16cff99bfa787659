/*
 * Replaces the selection with a script's text, adding a block around it where plain typing is not
 * allowed. replacementText has to run before makeFragment, which needs the first character it
 * keeps, and makeFragment before rulesPermission and performAndSelect, which read wrapper_ to
 * learn whether a block was built.
 */
#include "commands/html/html_text_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

HtmlTextCommand::HtmlTextCommand(int16_t number, HtmlView* view) : ReplaceTextCommand(number, view), html_(view) {}

HtmlTextCommand::~HtmlTextCommand() = default;

std::string HtmlTextCommand::replacementText(CommandRequest& request) {
  std::string text = ReplaceTextCommand::replacementText(request);
  first_ = text.empty() ? '\0' : text[0];
  return text;
}

void HtmlTextCommand::makeFragment(const std::string& text) {
  // An empty text has no first character to ask about and goes the inherited way.
  if (text.empty() || html_->canTypeAt(*selection_, static_cast<unsigned char>(first_)))
    return ReplaceTextCommand::makeFragment(text);
  ElementNode* block = html_->firstInsertableBlock(*selection_);
  if (!block) return raise_failure(&cancel_failure());
  newFragment();
  DocLocation start(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(start, block);
  DocLocation inside(block, 0, 0);
  fragment_->insertTextAt(inside, text.c_str());
  wrapper_ = block;
}

int HtmlTextCommand::rulesPermission() {
  // firstInsertableBlock asked the rules for the new block.
  if (wrapper_) return DocRootNode::isWritableAt(*selection_) ? 2 : 0;
  return ReplaceTextCommand::rulesPermission();
}

void HtmlTextCommand::performAndSelect() {
  if (!wrapper_) return ReplaceTextCommand::performAndSelect();
  perform();
  // The caret at the end of the text, inside the new block.
  uint32_t end = wrapper_->lengthWithoutClosingAffix();
  view()->setSelection(DocLocation(wrapper_, end, end));
}

void HtmlTextCommand::doIt() {
  suspend_macro_recording();
  // The handler resumes recording when the command fails, the line after it when it succeeds, so a
  // suspend is not left open.
  catch_frame([&] { ReplaceTextCommand::doIt(); }, [] { resume_macro_recording(); });
  resume_macro_recording();
}
