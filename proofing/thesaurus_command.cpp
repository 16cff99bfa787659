/*
 * Takes the word from the window's selection and hands it to the thesaurus window. Reading the
 * arguments copies the word out of the selected text node into word_, or refuses the command when
 * nothing usable is selected. Running the command passes that copy to the dialog, so the lookup
 * does not depend on the selection any more.
 */
#include "proofing/thesaurus_command.h"

#include <algorithm>

#include "document/tree/counted_string.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/text_tokenizer.h"
#include "proofing/thesaurus_dialog.h"
#include "views/docwindow/doc_view.h"

std::string thesaurus_word(const char* text, std::size_t length) {
  static const TextTokenizer fallback;
  const TextTokenizer* tokenizer = application_text_tokenizer();
  const TextTokenizer& blanks = tokenizer ? *tokenizer : fallback;
  const char* end = text + length;
  const char* p = text;
  while (p < end && blanks.isBlank(p, end)) ++p;
  // The limit counts from the first non-blank, and blanks at the cut are dropped afterwards: "
  // word " gives "word", and 40 letters give the first 31.
  const char* stop = p + std::min<std::size_t>(end - p, ThesaurusDialog::kWordLimit);
  while (stop > p && blanks.isBlank(stop - 1, end)) --stop;
  return std::string(p, stop);
}

ThesaurusCommand::ThesaurusCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {}

ThesaurusCommand::~ThesaurusCommand() = default;

void ThesaurusCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  if (failure_pending()) return;
  const auto* node = dynamic_cast<const TextNode*>(view_->selectionNode());
  const uint32_t start = view_->selectionStart();
  const uint32_t end = view_->selectionEnd();
  if (node && start < end && start < node->text().length()) {
    // A selection end beyond this node's text is pulled back to the text's length, so the copy
    // stays inside the node.
    const uint32_t stop = std::min(end, static_cast<uint32_t>(node->text().length()));
    word_ = thesaurus_word(node->text().data() + start, stop - start);
  }
  if (!word_.empty()) return;
  ThesaurusDialog* dialog = existing_thesaurus_dialog();
  if (dialog && dialog->isVisible()) dialog->showEmpty("No text is selected");
  const char* lines[] = {"No text is selected", nullptr};
  show_error_alert(lines);
  raise_failure(&cancel_failure());
}

void ThesaurusCommand::doIt() {
  if (ThesaurusDialog* dialog = thesaurus_dialog()) {
    // The word goes in first because showFresh looks up whatever the dialog holds.
    dialog->setWord(word_);
    dialog->show(true);
    dialog->showFresh();
  }
  EditCommand::doIt();
  // Looking a word up changes nothing to undo.
  raise_failure(&cancel_failure());
}
