/*
 * Turns marked-section keywords into status bits and back, and keeps a section's status,
 * parameters and stream record. Parsing may leave several keyword bits set side by side;
 * updateEffectiveStatus later adds the bits that the parameter entities supply and reduces the sum
 * to one keyword plus TEMP. The text functions only read the two status words, so the effective
 * one is current only after that call or an explicit setter.
 */
#include "document/tree/marked_section_node.h"

#include <cctype>
#include <cstring>

#include "document/tree/node_stream_checks.h"
#include "libnvlocal/object_stream.h"
#include "sgml/name_dictionary.h"

namespace {
// Each text ends in a space so that entries can be joined directly; keyword_list drops the last
// one.
struct Keyword {
  uint16_t bit;
  const char* text;
};

// Keywords in the order each list names them.
constexpr Keyword kStatusTextOrder[] = {{ms_status::kIgnore, "IGNORE "},
                                        {ms_status::kRcdata, "RCDATA "},
                                        {ms_status::kCdata, "CDATA "},
                                        {ms_status::kInclude, "INCLUDE "},
                                        {ms_status::kTemp, "TEMP "}};
constexpr Keyword kKeywordOrder[] = {{ms_status::kTemp, "TEMP "},
                                     {ms_status::kInclude, "INCLUDE "},
                                     {ms_status::kCdata, "CDATA "},
                                     {ms_status::kRcdata, "RCDATA "},
                                     {ms_status::kIgnore, "IGNORE "}};
// Strength order of the keyword an effective status keeps.
constexpr uint16_t kStrength[] = {ms_status::kIgnore, ms_status::kCdata, ms_status::kRcdata,
                                  ms_status::kInclude};

// The table alone decides the order: status 0x03 gives "TEMP INCLUDE" with kKeywordOrder and
// "INCLUDE TEMP" with kStatusTextOrder. A status with no known bit gives an empty string.
template <size_t N>
std::string keyword_list(uint16_t status, const Keyword (&order)[N]) {
  std::string text;
  for (const Keyword& k : order)
    if (status & k.bit) text += k.text;
  if (!text.empty()) text.pop_back();
  return text;
}

// A CDATA that is not the tail of an RCDATA.
bool has_plain_cdata(const std::string& text) {
  // In "RCDATA CDATA" the first match, at 1, follows an R and is passed over; the one at 7 follows
  // a space and counts.
  for (size_t at = text.find("CDATA"); at != std::string::npos; at = text.find("CDATA", at + 1))
    if (at == 0 || text[at - 1] != 'R') return true;
  return false;
}
}  // namespace

// Keywords are found as substrings, and INCLUDE is set for any non-null text, even one with no
// keyword. "ignore temp" gives 0x02 | 0x10 | 0x01 = 0x13.
uint16_t parse_ms_status(const char* text) {
  if (!text) return 0;
  std::string folded(text);
  // The unsigned char cast matters: toupper is undefined for negative values other than EOF.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  uint16_t status = ms_status::kInclude;
  if (folded.find("IGNORE") != std::string::npos) {
    // IGNORE ends the chain, so a CDATA or RCDATA beside it is not recorded.
    status |= ms_status::kIgnore;
  } else if (folded.find("RCDATA") != std::string::npos) {
    // RCDATA has to be tested before CDATA, which it contains. When both words occur, CDATA wins,
    // as in kStrength.
    status |= has_plain_cdata(folded) ? ms_status::kCdata : ms_status::kRcdata;
  } else if (folded.find("CDATA") != std::string::npos) {
    status |= ms_status::kCdata;
  }
  if (folded.find("TEMP") != std::string::npos) status |= ms_status::kTemp;
  return status;
}

const char* ms_status_name(uint16_t status) {
  bool temp = (status & ms_status::kTemp) != 0;
  if (status & ms_status::kIgnore) return temp ? "IGNORE TEMP" : "IGNORE";
  if (status & ms_status::kCdata) return temp ? "CDATA TEMP" : "CDATA";
  if (status & ms_status::kRcdata) return temp ? "RCDATA TEMP" : "RCDATA";
  // INCLUDE with TEMP is named by TEMP alone.
  if (status & ms_status::kInclude) return temp ? "TEMP" : "INCLUDE";
  return temp ? "TEMP" : "";
}

std::string ms_status_keywords(uint16_t status) { return keyword_list(status, kKeywordOrder); }
// Replaces the whole word; the old status is ignored, and bits outside the five are dropped.
uint16_t ms_status_set(uint16_t, uint16_t bits) { return bits & ms_status::kAll; }
uint16_t ms_status_add(uint16_t status, uint16_t bits) {
  return (status | bits) & ms_status::kAll;
}
uint16_t ms_status_remove(uint16_t status, uint16_t bits) {
  return status & static_cast<uint16_t>(~bits);
}
// Asks for all the bits, not just one of them. Bits outside kAll are ignored, so an empty request
// is answered true.
bool ms_status_has(uint16_t status, uint16_t bits) {
  bits &= ms_status::kAll;
  return (status & bits) == bits;
}

// Out of line: GCC 12 inlines resize on a new node at -O3 and warns
// falsely of a copy beyond the empty vector's bounds.
void MarkedSectionNode::setParameterCount(uint32_t n) { parameters_.resize(n, 0); }

// Starts from a default section, so nothing of the TextNode part comes along, unlike clone(). The
// caller owns the result.
MarkedSectionNode* MarkedSectionNode::copy() const {
  auto* section = new MarkedSectionNode;
  section->declared_ = declared_;
  section->effective_ = effective_;
  section->parameters_ = parameters_;
  return section;
}

// Declared INCLUDE (0x02) with an entity worth 0x11 sums to 0x13, which is reduced to IGNORE plus
// TEMP, 0x11. The declared status stays untouched, so the call can be repeated whenever the
// dictionary changes.
uint16_t MarkedSectionNode::updateEffectiveStatus(const NameDictionary& dictionary) {
  uint16_t status = declared_;
  for (uint16_t id : parameters_) {
    // The index check must come first, since nameAt is asked with the same id.
    if (!dictionary.isValidIndex(id) || !dictionary.isDeclared(dictionary.nameAt(id))) continue;
    if (dictionary.hasValue(id)) status |= static_cast<uint16_t>(dictionary.entryValue(id));
  }
  uint16_t strongest = 0;
  for (uint16_t bit : kStrength) {
    if (status & bit) {
      strongest = bit;
      break;
    }
  }
  effective_ = static_cast<uint16_t>(strongest | (status & ms_status::kTemp));
  return effective_;
}

std::string MarkedSectionNode::statusText(int which) const {
  return keyword_list(which == 0 ? declared_ : effective_, kStatusTextOrder);
}

// Unlike updateEffectiveStatus, this also lists names that are not declared; only invalid ids are
// left out.
std::string MarkedSectionNode::parameterText(const NameDictionary& dictionary, char open,
                                             char close) const {
  std::string text;
  for (uint16_t id : parameters_) {
    if (!dictionary.isValidIndex(id)) continue;
    text += open;
    text += dictionary.nameAt(id);
    text += close;
    text += ' ';
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string MarkedSectionNode::describe(const NameDictionary& dictionary, char open,
                                        char close) const {
  std::string params = parameterText(dictionary, open, close);
  return effectiveStatusText() + " (" + declaredStatusText() + (params.empty() ? "" : " ") +
         params + ")";
}

ObjectStream& MarkedSectionNode::write(ObjectStream& stream) {
  TextNode::write(stream);
  // Declared goes in the high byte, effective in the low one: INCLUDE declared and IGNORE
  // effective give 0x0210.
  stream.put(static_cast<uint16_t>((declared_ & 0xff) << 8 | (effective_ & 0xff)));
  stream.put(static_cast<uint16_t>(parameters_.size()));
  for (uint16_t id : parameters_) stream.put(id);
  return stream;
}

ObjectStream& MarkedSectionNode::read(ObjectStream& stream) {
  TextNode::read(stream);
  uint16_t word = read_u16(stream);
  uint16_t count = read_u16(stream);
  effective_ = word & 0xff;
  declared_ = static_cast<uint16_t>(word >> 8);
  // A zero high byte means one status for both: 0x0002 reads as INCLUDE declared and effective.
  if (declared_ == 0) declared_ = word;
  // Checked before the vector grows. On failure the parameters stay as they were, though both
  // status words are already replaced.
  if (!node_stream_has(stream, 2u * count)) return stream;
  parameters_.assign(count, 0);
  for (uint16_t& id : parameters_) stream.get(&id);
  return stream;
}

uint32_t MarkedSectionNode::streamSize(ObjectStream& stream) {
  // The 4 bytes are the status word and the parameter count.
  return TextNode::streamSize(stream) + 4 + 2 * parameterCount();
}
