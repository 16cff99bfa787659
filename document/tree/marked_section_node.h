// MarkedSectionNode: a marked section, a text node with a declared and an
// effective status word and the parameter entities of its status.
//
// Status words use five bits (ms_status); a new section is INCLUDE.  The
// effective status keeps exactly one of IGNORE, CDATA, RCDATA, INCLUDE
// (the strongest present, in that order) plus TEMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/tree/text_node.h"

class NameDictionary;

namespace ms_status {
constexpr uint16_t kTemp = 0x01;
constexpr uint16_t kInclude = 0x02;
constexpr uint16_t kCdata = 0x04;
constexpr uint16_t kRcdata = 0x08;
constexpr uint16_t kIgnore = 0x10;
constexpr uint16_t kAll = 0x1f;
}  // namespace ms_status

// Status keywords of a text (case-insensitive); 0 for null.
uint16_t parse_ms_status(const char* text);
// The strongest keyword, with " TEMP" when set.
const char* ms_status_name(uint16_t status);
// Every keyword present, "TEMP INCLUDE CDATA RCDATA IGNORE" order.
std::string ms_status_keywords(uint16_t status);
uint16_t ms_status_set(uint16_t status, uint16_t bits);
uint16_t ms_status_add(uint16_t status, uint16_t bits);
uint16_t ms_status_remove(uint16_t status, uint16_t bits);
bool ms_status_has(uint16_t status, uint16_t bits);

class MarkedSectionNode : public TextNode {
 public:
  MarkedSectionNode() = default;
  MarkedSectionNode(const MarkedSectionNode& other) = default;

  ObjectBase* clone() override { return new MarkedSectionNode(*this); }
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
  int kind() const override { return static_cast<int>(NodeKind::MarkedSection); }
  int elementId() const override { return -4; }

  uint16_t declaredStatus() const { return declared_; }
  uint16_t effectiveStatus() const { return effective_; }
  void setDeclaredStatus(uint16_t status) { declared_ = status; }
  void setEffectiveStatus(uint16_t status) { effective_ = status; }
  uint32_t parameterCount() const { return static_cast<uint32_t>(parameters_.size()); }
  uint16_t parameterAt(uint32_t i) const { return parameters_[i]; }
  void setParameterAt(uint32_t i, uint16_t id) { parameters_[i] = id; }
  void setParameterCount(uint32_t n);
  // A new section with the same status and parameters and no content.
  MarkedSectionNode* copy() const;

  uint16_t updateEffectiveStatus(const NameDictionary& dictionary);
  // Keywords of the declared (0) or effective (1) status,
  // "IGNORE RCDATA CDATA INCLUDE TEMP" order.
  std::string statusText(int which) const;
  std::string declaredStatusText() const { return statusText(0); }
  std::string effectiveStatusText() const { return statusText(1); }
  std::string parameterText(const NameDictionary& dictionary, char open, char close) const;
  using TextNode::describe;
  std::string describe(const NameDictionary& dictionary, char open, char close) const;

 private:
  uint16_t declared_ = ms_status::kInclude;
  uint16_t effective_ = ms_status::kInclude;
  std::vector<uint16_t> parameters_;
};
