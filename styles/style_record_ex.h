// StyleRecordEx: the record of a block style: a StyleRecord with the
// separation (space above and below), the paragraph format (line height,
// justification, fill mode), the RefIDs of a spacing record and of a
// ruler (0xFFFF = none) and the two breaks (on by default).
//
// Copies: a copy of a block record copies every field but the affix RefID
// (see StyleRecord); a block record made from a plain one keeps the plain
// part (again without affixes) and takes the defaults for the rest.
//
// Written forms: binary (the StyleRecord part, separation, paragraph
// format, spacing RefID, ruler RefID; the breaks are kept by the style
// store beside the record) and text (the StyleRecord part, top-space,
// bottom-space, line-height, justification, fill-mode, then break-before
// and break-after as "#f", each only when that break is off).
#pragma once

#include "styles/style_record.h"

class StyleRecordEx : public StyleRecord {
 public:
  StyleRecordEx() = default;
  StyleRecordEx(const StyleRecordEx& other) = default;
  explicit StyleRecordEx(const StyleRecord& plain) : StyleRecord(plain) {}
  ObjectBase* clone() override;

  // Also top- and bottom-space, line-height, justification, fill-mode,
  // break-before and break-after.
  void applyProperties(const PropertyList& list) override;
  int kind() const override { return 1; }
  const ParagraphFormat& paragraph() const override { return paragraph_; }
  int justification() const override { return paragraph_.justification(); }
  int fillMode() const override { return paragraph_.fillMode(); }
  SpaceAmount topSpace() const override { return separation_.topAmount(); }
  SpaceAmount bottomSpace() const override { return separation_.bottomAmount(); }
  uint16_t spacingId() const override { return spacing_; }
  uint16_t rulerId() const override { return ruler_; }
  void setParagraph(const PropertyList& list) override { paragraph_.applyProperties(list); }
  void setJustification(int code) override { paragraph_.setJustification(code); }
  void setFillMode(int code) override { paragraph_.setFillMode(code); }
  const StyleValue& topSeparation() const override { return separation_.top(); }
  const StyleValue& bottomSeparation() const override { return separation_.bottom(); }
  void setSpacingId(uint16_t id) override { spacing_ = id; }
  void setRulerId(uint16_t id) override { ruler_ = id; }
  // The StyleRecord list, then the ruler's indents (those of a default
  // ruler when the RefID is not live) and "tabs" when the ruler has a
  // live tab list, top- and bottom-space, line-height, justification and
  // fill-mode.
  void toPropertyList(PropertyList& list, const StyleRecordLinks& links) const override;
  bool breakBefore() const override { return break_before_; }
  bool breakAfter() const override { return break_after_; }
  void setBreakBefore(bool on) override { break_before_ = on; }
  void setBreakAfter(bool on) override { break_after_ = on; }

  SeparationRecord& separation() { return separation_; }
  const SeparationRecord& separation() const { return separation_; }
  ParagraphFormat& paragraphFormat() { return paragraph_; }

 protected:
  void writeText(ObjectStream& stream) const override;
  void writeBinary(ObjectStream& stream) const override;
  void readBinary(ObjectStream& stream) override;
  uint32_t binarySize() const override;

 private:
  SeparationRecord separation_;
  ParagraphFormat paragraph_;
  uint16_t spacing_ = kNone;
  uint16_t ruler_ = kNone;
  bool break_before_ = true;
  bool break_after_ = true;
};
