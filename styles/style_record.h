// StyleRecord: the packed settings of an inline style, and the base of the
// block style record (StyleRecordEx).
//
// Fields, in stored order: the font part (FontFormat), the boolean word,
// the affix RefID (an AffixRecord in the affix store, 0xFFFF = none) and a
// reserved 16-bit id (0xFFFF; kept and stored, with no other use).
//
// The boolean word: 0x01 page-break, 0x02 keep, 0x04 tabbed, 0x08 spaced,
// 0x10 revision-bars, 0x20 own background.  The own-background bit is set
// by the HTML view when an element's own record takes the colour of its
// BGCOLOR attribute; it is never shown and is cleared whenever the word
// is read from a file.
//
// Copies: a copy has the font part, boolean word and reserved id of the
// original and no affix record (affix RefID 0xFFFF), since affix records
// belong to one style; whoever copies a style together with its affixes
// (a whole style sheet, or the display options cloning a style) sets the
// RefID itself.
//
// The block-style operations (paragraph format, separation, spacing and
// ruler RefIDs, breaks) are virtual: a plain record answers the defaults
// (adopt-current justification and fill mode, no spaces, no RefIDs, no
// breaks) and ignores the setters.
//
// Written forms: binary (font part, boolean word, affix RefID, reserved
// id) and text (the font part's properties, then page-break, keep, tabbed,
// spaced and revision-bars as "#t" or "#f"), chosen by the text-writing
// mode of the styles writer.
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"
#include "styles/font_format.h"
#include "styles/paragraph_format.h"
#include "styles/separation_record.h"

class AffixRecord;
class PropertyList;
class RulerRecord;
class TabStopList;
template <class T> class TypedStyleStore;

// The stores a record's RefIDs point into, for its property list.  A null
// store is left out.
struct StyleRecordLinks {
  const TypedStyleStore<AffixRecord>* affixes = nullptr;
  const TypedStyleStore<RulerRecord>* rulers = nullptr;
  const TypedStyleStore<TabStopList>* tab_lists = nullptr;
};

class StyleRecord : public PersistentObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint16_t kPageBreak = 0x01;
  static constexpr uint16_t kKeep = 0x02;
  static constexpr uint16_t kTabbed = 0x04;
  static constexpr uint16_t kSpaced = 0x08;
  static constexpr uint16_t kRevisionBars = 0x10;
  static constexpr uint16_t kOwnBackground = 0x20;

  StyleRecord() = default;
  StyleRecord(const StyleRecord& other);
  StyleRecord& operator=(const StyleRecord&) = delete;
  ObjectBase* clone() override;

  // The text form in text mode, else the stored form.
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // Takes every property of the list the record holds.
  virtual void applyProperties(const PropertyList& list);
  // 0 plain, 1 block.
  virtual int kind() const { return 0; }
  virtual const ParagraphFormat& paragraph() const;
  virtual int justification() const { return 4; }
  virtual int fillMode() const { return 0; }
  virtual SpaceAmount topSpace() const { return SpaceAmount{}; }
  virtual SpaceAmount bottomSpace() const { return SpaceAmount{}; }
  virtual uint16_t spacingId() const { return kNone; }
  virtual uint16_t rulerId() const { return kNone; }
  virtual void setParagraph(const PropertyList&) {}
  virtual void setJustification(int) {}
  virtual void setFillMode(int) {}
  // The separation values (0 pixels for a plain record).
  virtual const StyleValue& topSeparation() const;
  virtual const StyleValue& bottomSeparation() const;
  virtual void setSpacingId(uint16_t) {}
  virtual void setRulerId(uint16_t) {}
  // Font part, the five booleans, format-type, then prefix and suffix when
  // the affix RefID is live in the links' affix store.
  virtual void toPropertyList(PropertyList& list, const StyleRecordLinks& links) const;
  virtual bool breakBefore() const { return false; }
  virtual bool breakAfter() const { return false; }
  virtual void setBreakBefore(bool) {}
  virtual void setBreakAfter(bool) {}

  FontFormat& font() { return font_; }
  const FontFormat& font() const { return font_; }
  uint16_t booleans() const { return booleans_; }
  bool hasBoolean(uint16_t bit) const { return (booleans_ & bit) != 0; }
  void setBoolean(uint16_t bit, bool on);
  uint16_t affixId() const { return affix_; }
  void setAffixId(uint16_t id) { affix_ = id; }
  uint16_t reservedId() const { return reserved_; }

  // The setters of the dialogs and the HTML view.
  void setFaceIndex(int index) { font_.setFaceIndex(index); }
  void setSize(const StyleValue& size) { font_.setSize(size); }
  void setStyleBits(uint16_t bits) { font_.setStyleBits(bits); }
  void setForegroundIndex(int16_t id) { font_.setForeground(id); }
  void setBackgroundIndex(int16_t id) { font_.setBackground(id); }
  void setForegroundName(const char* name) { font_.setForegroundName(name); }
  void setBackgroundName(const char* name) { font_.setBackgroundName(name); }
  void setOwnBackground(bool on) { setBoolean(kOwnBackground, on); }
  bool hasOwnBackground() const { return hasBoolean(kOwnBackground); }

 protected:
  virtual void writeText(ObjectStream& stream) const;
  virtual void writeBinary(ObjectStream& stream) const;
  virtual void readBinary(ObjectStream& stream);
  virtual uint32_t binarySize() const;

 private:
  FontFormat font_;
  uint16_t booleans_ = 0;
  uint16_t affix_ = kNone;
  uint16_t reserved_ = kNone;
};
