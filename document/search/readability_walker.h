// ReadabilityWalker: counts a document's words, sentences and syllables
// for the Readability figures, or every kind of node for the Document
// Statistics figures, in one walk over the walker's range.
//
// Readability mode skips comments, processing instructions, ignored marked
// sections and the subtrees of excluded elements; statistics mode enters
// every node and always spans the whole document.  Words and sentences are
// found by the walker's own TextTokenizer, in texts and in the replacement
// texts of internal entities.  Syllables come from the proofing layer's
// entry in document_services() when one is installed (the engine's
// hyphenation), otherwise from one syllable per four letters.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"

class Document;
class TextTokenizer;

class ReadabilityWalker : public DocLocation {
 public:
  static constexpr uint32_t kMaxExclusions = 128;
  static constexpr int kSeenTableSize = 1024;

  explicit ReadabilityWalker(Document* document);
  ~ReadabilityWalker() override;
  ReadabilityWalker(const ReadabilityWalker&) = delete;
  ReadabilityWalker& operator=(const ReadabilityWalker&) = delete;

  // Readability mode over the walker's range when `selection` is set (the
  // caller has given it the selection's range), else over the whole
  // document; the excluded element ids (at most kMaxExclusions are kept).
  // False when a syllable query failed and ended the walk: the counts then
  // hold what was counted so far.
  bool run(bool selection, const uint16_t* exclusions = nullptr, uint32_t count = 0);
  // Statistics mode over the whole document.
  bool runStatistics();

  // The syllables of the word starting at `word` (its extent found by the
  // tokenizer, the text ending at `end` or a NUL); -1 when the engine failed.
  int countSyllables(const char* word, const char* end = nullptr);

  // The counters of the last walk.
  int32_t characterCount() const { return characters_; }
  int32_t syllableCount() const { return syllables_; }
  int32_t wordCount() const { return words_; }
  int32_t sentenceCount() const { return sentences_; }
  int32_t lineCount() const { return lines_; }
  int32_t markedSectionCount() const { return markedSections_; }
  int32_t commentCount() const { return comments_; }
  int32_t processingInstructionCount() const { return processingInstructions_; }
  int32_t characterReferenceCount() const { return characterReferences_; }
  int32_t elementCount() const { return elements_; }
  int32_t elementCharacterCount() const { return elementCharacters_; }
  int32_t parameterEntityCount() const { return parameterEntities_; }
  int32_t externalEntityCount() const { return externalEntities_; }
  int32_t externalDataEntityCount() const { return externalDataEntities_; }
  int32_t internalEntityCount() const { return internalEntities_; }
  int32_t entitiesDefined() const { return entitiesDefined_; }
  int32_t elementTypesUsed() const { return elementTypesUsed_; }
  // The results of the last walk.
  double syllablesPerWord() const { return syllablesPerWord_; }
  double wordsPerSentence() const { return wordsPerSentence_; }
  double readingGrade() const { return readingGrade_; }
  double charactersPerElement() const { return charactersPerElement_; }
  double elementTypesUsedPercent() const { return elementTypesUsedPercent_; }

  // Lines are not found by the walk: the caller measures them (the page
  // as it would be saved) and gives them here.
  void setLineCount(int32_t lines) { lines_ = lines; }

 protected:
  bool onScanStart() override;
  int onEnterNode(DocNode* node) override;
  bool onTextRun(const char* text, uint32_t length) override;
  void onScanEnd(bool completed) override;

 private:
  bool walk();
  void reset();
  void countStatistics(DocNode* node);
  // Words (and in readability mode sentences and syllables) of a text;
  // false when a syllable query failed.
  bool countText(const char* text, const char* end);
  bool isExcluded(int element) const;
  void finishReadability();
  void finishStatistics();

  Document* document_;
  std::unique_ptr<TextTokenizer> tokenizer_;
  bool readability_ = true;
  bool failed_ = false;
  std::vector<uint16_t> exclusions_;
  std::bitset<kSeenTableSize> seen_;

  int32_t characters_ = 0;
  int32_t syllables_ = 0;
  int32_t words_ = 0;
  int32_t sentences_ = 0;
  int32_t lines_ = 0;
  int32_t markedSections_ = 0;
  int32_t comments_ = 0;
  int32_t processingInstructions_ = 0;
  int32_t characterReferences_ = 0;
  int32_t elements_ = 0;
  int32_t elementCharacters_ = 0;
  int32_t parameterEntities_ = 0;
  int32_t externalEntities_ = 0;
  int32_t externalDataEntities_ = 0;
  int32_t internalEntities_ = 0;
  int32_t entitiesDefined_ = 0;
  int32_t elementTypesUsed_ = 0;
  double syllablesPerWord_ = 0;
  double wordsPerSentence_ = 0;
  double readingGrade_ = 0;
  double charactersPerElement_ = 0;
  double elementTypesUsedPercent_ = 0;
};

// A ratio as the figures show it: one decimal, a final ".0" dropped
// (12.0 gives "12", 12.5 "12.5").
std::string readability_ratio_text(double value);
// The Element Usage figure: "12 (25%)", or "0" when no type is used.
std::string element_usage_text(int32_t used, double percent);
