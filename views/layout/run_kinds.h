// The kinds of runs: text of a text node or generated affix text, start
// and end tag icons, replaced elements, entity and character references,
// empty caret places, and the token runs of the source view.
#pragma once

#include "views/layout/text_run.h"

// Kind 0: characters of a text node; kind 1: generated affix text, which
// counts as one position.
class PlainTextRun : public TextRun {
 public:
  enum Affix : int { kNoAffix, kPrefix, kSuffix };
  explicit PlainTextRun(int32_t runKind = kPlainText, Affix side = kNoAffix) : TextRun(runKind), affix(side) {}
  int32_t endIndex() override;
  int32_t hitCode(int32_t x) override;
  int32_t indexAtX(int32_t x) override;
  int32_t xOfIndex(int32_t index) override;
  void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip) override;
  Affix affix;

 protected:
  TextRun* makeSibling() override { return new PlainTextRun(kind, affix); }
};

// What a tag icon stands for; it chooses the hit code.
enum class TagKind : int { kElement, kComment, kProcessing, kMarkedSection };

class StartTagRun : public TextRun {
 public:
  explicit StartTagRun(TagKind tag = TagKind::kElement) : TextRun(kStartTag), tagKind(tag) {}
  int32_t hitCode(int32_t x) override;
  void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip) override;
  int32_t indexAtX(int32_t x) override { return x > 5 ? start + 1 : start; }
  TagKind tagKind;
};

class EndTagRun : public TextRun {
 public:
  explicit EndTagRun(TagKind tag = TagKind::kElement) : TextRun(kEndTag), tagKind(tag) {}
  int32_t hitCode(int32_t x) override;
  void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip) override;
  int32_t indexAtX(int32_t x) override { return width - x > 5 ? start : start + 1; }
  TagKind tagKind;
};

// An element drawn by its replaced-element box; it covers no position.
class ReplacedRun : public TextRun {
 public:
  ReplacedRun() : TextRun(kReplaced) {}
  int32_t endIndex() override { return start; }
  int32_t hitCode(int32_t) override { return kHitReplaced; }
  int32_t indexAtX(int32_t) override { return start; }
  void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip) override;
  // Draws the box with its top-left at (x, top): a floating picture's
  // place is its own, not its line's.
  void drawAt(int32_t x, int32_t top, const win::RECT& clip);
};

// Draws a replaced element's box with its top-left at (x, top) over the
// page's background, without a run: a floating picture where it reaches
// into the boxes below its own.
void draw_picture_at(LayoutSurface* view, DocNode* node, int32_t x, int32_t top, const win::RECT& clip);

class EntityRefRun : public TextRun {
 public:
  EntityRefRun() : TextRun(kEntityRef) {}
  int32_t hitCode(int32_t) override { return kHitEntityRef; }
  void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip) override;
};

class CharRefRun : public TextRun {
 public:
  CharRefRun() : TextRun(kCharRef) {}
  int32_t hitCode(int32_t) override { return kHitCharRef; }
  void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip) override;
};

// An empty element, an empty line or a caret place: no width, no position.
class EmptyRun : public TextRun {
 public:
  EmptyRun() : TextRun(kEmpty) {}
  int32_t endIndex() override { return start; }
};

// A token of the source view: text positions like a text node's.
class SourceTextRun : public PlainTextRun {
 public:
  SourceTextRun() : PlainTextRun(kPlainText) {}

 protected:
  TextRun* makeSibling() override { return new SourceTextRun(); }
};
