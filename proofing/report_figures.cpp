/*
 * Builds the rows of two reports in two steps: a fixed table of captions with empty values, then
 * values put in by value id after a walk over the document. Because filling goes by id, the order
 * of a table settles only the order of display. The walks run inside catch frames while the walker
 * lives outside them, so the counts reached before a failure can still be put into the rows.
 */
#include "proofing/report_figures.h"

#include <string>
#include <utility>

#include "document/model/document.h"
#include "document/search/readability_walker.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "proofing/spell_error_reporter.h"
#include "proofing/spelling_setup.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_identifier.h"

namespace {

// Label widths in characters: wide for names and paths, narrow for counts and ratios.
constexpr int kText = 45;
constexpr int kCount = 8;
constexpr int kRatio = 5;

// A std::string must not be built from a null pointer, so names that may be missing pass through
// here first.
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
  // For "a", a line end and "b" the loop counts 1 and this adds the unfinished last line, giving
  // 2. With a line end after "b" the loop alone gives 2, and empty output stays 0.
  if (length > 0 && data[length - 1] != '\n') ++lines;
  return lines;
}

// An id that no row carries changes nothing. The value is moved into its row, so value ids must be
// unique within a table: a second row with the same id would receive a moved-from string.
void set_value(std::vector<ReportFigure>& rows, int32_t id, std::string value) {
  for (ReportFigure& row : rows)
    if (row.valueId == id) row.value = std::move(value);
}

}  // namespace

// In each row the caption id is the value id plus 100, as 1126 goes with 1026. The ids do not run
// in order because the rows stand in display order.
std::vector<ReportFigure> statistics_rows() {
  return {
      {1101, 1001, "Document: ", kText, {}},
      {1102, 1002, "Rules File: ", kText, {}},
      {1106, 1006, "Styles File: ", kText, {}},
      {1103, 1003, "Document Type: ", kText, {}},
      {1104, 1004, "Public Name: ", kText, {}},
      {1105, 1005, "System Name: ", kText, {}},
      {1107, 1007, "User Dictionary: ", kText, {}},
      {1108, 1008, "Supplementary Dictionaries: ", kText, {}},
      {1109, 1009, "Stop Lists: ", kText, {}},
      {1126, 1026, "Spell Checking Language: ", kText, {}},
      {1110, 1010, "Character Count: ", kCount, {}},
      {1111, 1011, "Word Count: ", kCount, {}},
      {1112, 1012, "Line Count: ", kCount, {}},
      {1117, 1017, "Element Count: ", kCount, {}},
      {1118, 1018, "Element Character Count: ", kCount, {}},
      {1123, 1023, "Text/Element Ratio: ", kRatio, {}},
      {1124, 1024, "Element Usage: ", kCount, {}},
      {1113, 1013, "Marked Section Count: ", kCount, {}},
      {1114, 1014, "Comment Count: ", kCount, {}},
      {1115, 1015, "Processing Instruction Count: ", kCount, {}},
      {1116, 1016, "Character Reference Count: ", kCount, {}},
      {1119, 1019, "Parameter Entity Count: ", kCount, {}},
      {1120, 1020, "File Entity Count: ", kCount, {}},
      {1121, 1021, "Figure Entity Count: ", kCount, {}},
      {1122, 1022, "Text Entity Count: ", kCount, {}},
      {1125, 1025, "Entities Defined: ", kCount, {}},
  };
}

std::vector<ReportFigure> statistics_figures(Document& document, const char* filePath, const char* stylesFile) {
  std::vector<ReportFigure> rows = statistics_rows();
  set_value(rows, 1001, or_empty(filePath));
  const CompiledRules* rules = document.rules();
  set_value(rows, 1002, rules ? or_empty(rules->identifier().fileName()) : "none -- this is a text-only document");
  // A text-only document leaves the styles file, document type, public name and system name rows
  // empty.
  if (rules) {
    set_value(rows, 1006, or_empty(stylesFile));
    set_value(rows, 1003, or_empty(document.docTypeName()));
    set_value(rows, 1004, or_empty(document.publicId()));
    set_value(rows, 1005, or_empty(document.systemId()));
  }
  const SpellingState& spelling = spelling_state();
  set_value(rows, 1007, spelling.userDictionaryName);
  set_value(rows, 1008, spelling.loadedSupplementary);
  set_value(rows, 1009, spelling.loadedStopLists);
  set_value(rows, 1026, or_empty(spellLanguageName(spelling.language)));
  // Declared outside the catch frame so that its counts can still be read after a failure inside
  // it.
  ReadabilityWalker walker(&document);
  // A failure part way leaves the counts made so far.
  catch_frame([&] {
    walker.runStatistics();
    // The line count does not come from the walk: the document is written out to memory once more
    // and the result is stored in the walker beside the other counts.
    walker.setLineCount(saved_line_count(document));
  }, [] {});
  // The walker's names differ from the captions for entities: external entities fill "File Entity
  // Count" (1020), external data entities "Figure Entity Count" (1021) and internal entities "Text
  // Entity Count" (1022).
  const std::pair<int32_t, int32_t> counts[] = {
      {1010, walker.characterCount()},         {1011, walker.wordCount()},
      {1012, walker.lineCount()},              {1017, walker.elementCount()},
      {1018, walker.elementCharacterCount()},  {1013, walker.markedSectionCount()},
      {1014, walker.commentCount()},           {1015, walker.processingInstructionCount()},
      {1016, walker.characterReferenceCount()}, {1019, walker.parameterEntityCount()},
      {1020, walker.externalEntityCount()},    {1021, walker.externalDataEntityCount()},
      {1022, walker.internalEntityCount()},    {1025, walker.entitiesDefined()},
  };
  for (const auto& [id, value] : counts) set_value(rows, id, std::to_string(value));
  set_value(rows, 1023, readability_ratio_text(walker.charactersPerElement()));
  set_value(rows, 1024, element_usage_text(walker.elementTypesUsed(), walker.elementTypesUsedPercent()));
  return rows;
}

// These value ids overlap those of the statistics table with other meanings: 1004 is the word
// count here and the public name there. Rows of the two tables must therefore not be mixed in one
// list.
std::vector<ReportFigure> readability_rows() {
  return {
      {0, 1004, "Number of Words: ", kCount, {}},
      {0, 1005, "Number of Sentences: ", kCount, {}},
      {0, 1001, "Average Syllables Per Word: ", kCount, {}},
      {0, 1002, "Average Words Per Sentence: ", kCount, {}},
      {0, 1003, "Reading Grade: ", kCount, {}},
  };
}

std::vector<ReportFigure> readability_figures(Document& document, DocNode* node, uint32_t start, uint32_t end,
                                              bool* whole, bool* failed) {
  ReadabilityWalker walker(&document);
  *whole = !node || start == end;
  // The walker starts out on the whole document and is narrowed only for a real range. A node with
  // start 12 and end 12 leaves it on the whole document and sets whole to true.
  if (!*whole) walker.set(start, end, node);
  *failed = false;
  // An engine failure ends the count and is reported as the engine's
  // errors are; the figures keep what was counted.
  catch_frame(
      [&] {
        *failed = !walker.run(!*whole);
        // A false result from run says only that the walk stopped early. If the engine has
        // recorded an error, this raises it and the handler below reports it; otherwise the caller
        // learns of the early stop from the failed flag alone.
        if (*failed) checkSpellEngineError();
      },
      [&] {
        *failed = true;
        if (AppFail* failure = current_failure()) failure->report(false);
      });
  std::vector<ReportFigure> rows = readability_rows();
  set_value(rows, 1004, std::to_string(walker.wordCount()));
  set_value(rows, 1005, std::to_string(walker.sentenceCount()));
  set_value(rows, 1001, readability_ratio_text(walker.syllablesPerWord()));
  set_value(rows, 1002, readability_ratio_text(walker.wordsPerSentence()));
  set_value(rows, 1003, readability_ratio_text(walker.readingGrade()));
  return rows;
}
