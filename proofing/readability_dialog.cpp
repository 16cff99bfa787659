#include "proofing/readability_dialog.h"

#include <string>

#include "app/shell/shell_hooks.h"
#include "document/model/document.h"
#include "document/search/readability_walker.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/catch_frame.h"

namespace {

void set_busy(bool on) {
  if (auto busy = shell_hooks().setFrameBusy) busy(on);
}

}  // namespace

ReadabilityDialog::ReadabilityDialog(win::HWND owner)
    : DialogBase("Readability", owner, nullptr, nullptr, dlg::kReadability, false, true) {
  setVerticalSpacing(5);
  setPinned(true);
  // The fields show figures, never typed secrets: they are not masked.
  DialogItem* fields[] = {
      new_edit_text(this, kWordsId, "Number of Words: ", 8, nullptr, nullptr),
      new_edit_text(this, kSentencesId, "Number of Sentences: ", 8, nullptr, nullptr),
      new_edit_text(this, kSyllablesPerWordId, "Average Syllables Per Word: ", 8, nullptr, nullptr),
      new_edit_text(this, kWordsPerSentenceId, "Average Words Per Sentence: ", 8, nullptr, nullptr),
      new_edit_text(this, kGradeId, "Reading Grade: ", 8, nullptr, nullptr),
  };
  alignLabelledColumn(fields, 5, nullptr, nullptr);
  DialogItem* buttons[] = {new_button(this, kUpdateId, "Update", cmd::kReadability),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, fields[4], nullptr, false);
}

void ReadabilityDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  if (flag || window != window_) fill(window);
}

void ReadabilityDialog::fill(DocumentWindowLink* window) {
  window_ = window;
  Document* document = window ? window->document() : nullptr;
  if (!document) {
    setItemEnabled(false, kUpdateId);
    return;
  }
  setItemEnabled(true, kUpdateId);
  setStatusText("Working...");
  set_busy(true);
  ReadabilityWalker walker(document);
  const bool whole = window->selectionIsCaret() || !window->selectionNode();
  if (!whole) walker.set(window->selectionStart(), window->selectionEnd(), window->selectionNode());
  bool failed = false;
  // An engine failure ends the count; the fields keep what was counted.
  catch_frame([&] { failed = !walker.run(!whole); }, [&] { failed = true; });
  setItemText(kWordsId, std::to_string(walker.wordCount()).c_str());
  setItemText(kSentencesId, std::to_string(walker.sentenceCount()).c_str());
  setItemText(kSyllablesPerWordId, readability_ratio_text(walker.syllablesPerWord()).c_str());
  setItemText(kWordsPerSentenceId, readability_ratio_text(walker.wordsPerSentence()).c_str());
  setItemText(kGradeId, readability_ratio_text(walker.readingGrade()).c_str());
  setStatusText(failed ? "" : whole ? "Whole document" : "Selection only");
  set_busy(false);
}

DialogBase* new_readability_dialog(win::HWND owner) { return new ReadabilityDialog(owner); }
