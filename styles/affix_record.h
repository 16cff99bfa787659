// AffixRecord: the prefix and suffix a style shows before and after its
// elements, each with the style id it is shown in.
//
// A text is either absent or not empty: setting an empty text removes it.
// The style ids are 0xFFFF until set; a record made for a style takes the
// id of the ".AFFIX" style for both.
//
// Stored form: 32-bit prefix length, then (when not 0) the prefix and its
// NUL; the 16-bit prefix style id; the same for the suffix.  Text form:
// prefix and suffix as strings (empty when absent).
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/persistent_object.h"

class PropertyList;

class AffixRecord : public PersistentObject {
 public:
  static constexpr uint16_t kNoStyle = 0xFFFF;

  AffixRecord() = default;
  explicit AffixRecord(uint16_t style_id) : prefix_style_(style_id), suffix_style_(style_id) {}
  AffixRecord(const AffixRecord&) = default;
  AffixRecord& operator=(const AffixRecord&) = default;
  ObjectBase* clone() override;

  // Null when absent.
  const char* prefix() const { return prefix_.empty() ? nullptr : prefix_.c_str(); }
  const char* suffix() const { return suffix_.empty() ? nullptr : suffix_.c_str(); }
  void setPrefix(const char* text) { prefix_ = text ? text : ""; }
  void setSuffix(const char* text) { suffix_ = text ? text : ""; }
  uint16_t prefixStyle() const { return prefix_style_; }
  uint16_t suffixStyle() const { return suffix_style_; }
  void setPrefixStyle(uint16_t id) { prefix_style_ = id; }
  void setSuffixStyle(uint16_t id) { suffix_style_ = id; }

  // Prefix and suffix strings replace the texts; the style ids stay.
  void applyProperties(const PropertyList& list);
  void appendProperties(PropertyList& list) const;

  // The text form in text mode, else the stored form.
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  std::string prefix_;
  uint16_t prefix_style_ = kNoStyle;
  std::string suffix_;
  uint16_t suffix_style_ = kNoStyle;
};
