#include "proofing/document_statistics_dialog.h"

#include <iterator>
#include <string>

#include "app/shell/shell_hooks.h"
#include "document/model/document.h"
#include "document/editing/document_object.h"
#include "document/search/readability_walker.h"
#include "document/writer/doc_writer.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "proofing/spelling_setup.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_identifier.h"
#include "styles/display_options.h"
#include "views/docwindow/doc_view.h"

namespace {

// Placeholders that size the value labels before the first count.
enum class Width { Text = 45, Count = 8, Ratio = 5 };

struct Row {
  int32_t captionId;
  const char* caption;
  int32_t valueId;
  Width width;
};

// The rows in the order they are shown.
constexpr Row kRows[] = {
    {1101, "Document: ", 1001, Width::Text},
    {1102, "Rules File: ", 1002, Width::Text},
    {1106, "Styles File: ", 1006, Width::Text},
    {1103, "Document Type: ", 1003, Width::Text},
    {1104, "Public Name: ", 1004, Width::Text},
    {1105, "System Name: ", 1005, Width::Text},
    {1107, "User Dictionary: ", 1007, Width::Text},
    {1108, "Supplementary Dictionaries: ", 1008, Width::Text},
    {1109, "Stop Lists: ", 1009, Width::Text},
    {1126, "Spell Checking Language: ", 1026, Width::Text},
    {1110, "Character Count: ", 1010, Width::Count},
    {1111, "Word Count: ", 1011, Width::Count},
    {1112, "Line Count: ", 1012, Width::Count},
    {1117, "Element Count: ", 1017, Width::Count},
    {1118, "Element Character Count: ", 1018, Width::Count},
    {1123, "Text/Element Ratio: ", 1023, Width::Ratio},
    {1124, "Element Usage: ", 1024, Width::Count},
    {1113, "Marked Section Count: ", 1013, Width::Count},
    {1114, "Comment Count: ", 1014, Width::Count},
    {1115, "Processing Instruction Count: ", 1015, Width::Count},
    {1116, "Character Reference Count: ", 1016, Width::Count},
    {1119, "Parameter Entity Count: ", 1019, Width::Count},
    {1120, "File Entity Count: ", 1020, Width::Count},
    {1121, "Figure Entity Count: ", 1021, Width::Count},
    {1122, "Text Entity Count: ", 1022, Width::Count},
    {1125, "Entities Defined: ", 1025, Width::Count},
};

const char* or_empty(const char* text) { return text ? text : ""; }

// The lines of the page as it would be saved: the writer's output into
// memory, its line ends counted (a last line without one counts too).
int32_t saved_line_count(const Document& document) {
  MemoryStream stream(4096);
  DocWriter writer(WriterDocument::of(document));
  writer.writeTo(stream);
  int32_t lines = 0;
  const char* data = stream.data();
  const uint32_t length = stream.length();
  for (uint32_t i = 0; i < length; ++i) lines += data[i] == '\n' ? 1 : 0;
  if (length > 0 && data[length - 1] != '\n') ++lines;
  return lines;
}

void set_busy(bool on) {
  if (auto busy = shell_hooks().setFrameBusy) busy(on);
}

}  // namespace

DocumentStatisticsDialog::DocumentStatisticsDialog(win::HWND owner)
    : DialogBase("Document Statistics", owner, nullptr, nullptr, dlg::kDocumentStatistics, false) {
  setVerticalSpacing(0);
  setHorizontalSpacing(horizontalSpacing() / 2);
  setPinned(true);
  // The values stand right of the widest caption, so that they line up.
  LabelItem* widest = nullptr;
  LabelItem* previous = nullptr;
  for (const Row& row : kRows) {
    previous = new_label(this, row.captionId, row.caption, previous, nullptr);
    if (!widest || previous->width() > widest->width()) widest = previous;
  }
  previous = nullptr;
  for (const Row& row : kRows) {
    const std::string placeholder(static_cast<size_t>(row.width), '0');
    previous = new_label(this, row.valueId, placeholder.c_str(), previous, widest);
  }
  DialogItem* buttons[] = {new_button(this, kUpdateId, "Update", cmd::kStatistics),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, previous, nullptr, false);
}

void DocumentStatisticsDialog::update(int flag) {
  DocumentWindowLink* window = active_document_window();
  if (flag || window != window_) fill(window);
}

void DocumentStatisticsDialog::fill(DocumentWindowLink* window) {
  window_ = window;
  Document* document = window ? window->document() : nullptr;
  if (!document) {
    setItemEnabled(false, kUpdateId);
    return;
  }
  set_busy(true);
  DocumentObject* object = window->documentObject();
  setItemText(1001, object ? or_empty(object->filePath()) : "");
  const CompiledRules* rules = document->rules();
  setItemText(1002, rules ? or_empty(rules->identifier().fileName()) : "none -- this is a text-only document");
  auto* view = dynamic_cast<DocView*>(window);
  DisplayOptions* options = view ? view->displayOptions() : nullptr;
  setItemText(1006, rules && options ? or_empty(options->fileName()) : "");
  setItemText(1003, rules ? or_empty(document->docTypeName()) : "");
  setItemText(1004, rules ? or_empty(document->publicId()) : "");
  setItemText(1005, rules ? or_empty(document->systemId()) : "");
  const SpellingState& spelling = spelling_state();
  setItemText(1007, spelling.userDictionaryName.c_str());
  setItemText(1008, spelling.loadedSupplementary.c_str());
  setItemText(1009, spelling.loadedStopLists.c_str());
  setItemText(1026, or_empty(spellLanguageName(spelling.language)));
  ReadabilityWalker walker(document);
  // A failure part way leaves the counts made so far.
  catch_frame([&] {
    walker.runStatistics();
    walker.setLineCount(saved_line_count(*document));
  }, [] {});
  auto count = [this](int32_t id, int32_t value) { setItemText(id, std::to_string(value).c_str()); };
  count(1010, walker.characterCount());
  count(1011, walker.wordCount());
  count(1012, walker.lineCount());
  count(1017, walker.elementCount());
  count(1018, walker.elementCharacterCount());
  setItemText(1023, readability_ratio_text(walker.charactersPerElement()).c_str());
  setItemText(1024, element_usage_text(walker.elementTypesUsed(), walker.elementTypesUsedPercent()).c_str());
  count(1013, walker.markedSectionCount());
  count(1014, walker.commentCount());
  count(1015, walker.processingInstructionCount());
  count(1016, walker.characterReferenceCount());
  count(1019, walker.parameterEntityCount());
  count(1020, walker.externalEntityCount());
  count(1021, walker.externalDataEntityCount());
  count(1022, walker.internalEntityCount());
  count(1025, walker.entitiesDefined());
  setItemEnabled(true, kUpdateId);
  set_busy(false);
}

DialogBase* new_document_statistics_dialog(win::HWND owner) { return new DocumentStatisticsDialog(owner); }
