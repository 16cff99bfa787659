// RulesCheckState: an ordered set of content-model symbols, the rules
// checker's working sets and the element lists it hands to dialogs.
//
// A symbol is an element id of the rules (0 and up) or one of the negative
// pseudo symbols of check_symbol.  Every entry carries a flag byte
// (check_flag); a fresh entry is symbol -10 with flags 0x38.  The set keeps
// its count apart from its capacity: growing past the capacity makes room
// for the request plus 10 entries, so the many single appends of an
// enumeration rarely reallocate.  After sortAndFindRequired the entries are
// in ascending symbol order and onlyModelEntry() is the index of the single
// entry that did not come from an inclusion, -1 when there are none or
// several.  Counts are plain ints: a run over a long document may hold many
// thousands of symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libnvlocal/script_obj.h"

class EditableRules;

namespace check_symbol {
inline constexpr int kRoot = -1;
inline constexpr int kText = -2;  // non-blank character data; a comment in the ancestor chain
inline constexpr int kProcessingInstruction = -3;
inline constexpr int kIgnoredSection = -4;
inline constexpr int kCdataSection = -5;
inline constexpr int kRcdataSection = -6;
inline constexpr int kOtherSection = -7;  // INCLUDE or TEMP
inline constexpr int kEntityReference = -8;
inline constexpr int kCharacterReference = -9;
inline constexpr int kOther = -10;
}  // namespace check_symbol

namespace check_flag {
inline constexpr std::uint8_t kEmpty = 0x01;          // the node must stay empty (ancestor sets)
inline constexpr std::uint8_t kFromInclusion = 0x02;  // offered by an inclusion
inline constexpr std::uint8_t kRequired = 0x04;       // the model requires it here
inline constexpr std::uint8_t kSplittable = 0x08;
inline constexpr std::uint8_t kJoinable = 0x10;
inline constexpr std::uint8_t kUnwrappable = 0x20;
inline constexpr std::uint8_t kDefault = 0x38;
}  // namespace check_flag

class RulesCheckState : public ObjectBase {
 public:
  struct Entry {
    std::int16_t symbol = check_symbol::kOther;
    std::uint8_t flags = check_flag::kDefault;
  };

  explicit RulesCheckState(int nodeKind = 9, const EditableRules* rules = nullptr)
      : nodeKind_(nodeKind), rules_(rules) {}
  ObjectBase* clone() override { return new RulesCheckState(*this); }

  int count() const { return count_; }
  int capacity() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return count_ == 0; }
  int onlyModelEntry() const { return onlyModelEntry_; }
  int nodeKind() const { return nodeKind_; }
  const EditableRules* rules() const { return rules_; }
  void setRules(const EditableRules* rules) { rules_ = rules; }

  const Entry& entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  Entry& entry(int i) { return entries_[static_cast<std::size_t>(i)]; }
  int symbol(int i) const { return entry(i).symbol; }
  std::uint8_t flags(int i) const { return entry(i).flags; }

  // Makes room for n entries (request plus 10 when growing).
  void reserve(int n);
  // Empties the set after making room for n.
  void clearReserve(int n);
  void setCount(int n);
  void clear() { count_ = 0; }
  void append(int symbol, bool fromInclusion, bool required);
  // Appends only when the symbol is absent; answers whether it did.
  bool addUnique(int symbol, bool fromInclusion, bool required);
  bool contains(int symbol) const;
  int find(int symbol) const;  // index or -1
  void sortAndFindRequired();
  // Element sets: the element name of entry i ("" for an id the rules do
  // not know); other kinds "???".
  std::string entryName(int i) const;

 private:
  int count_ = 0;
  int onlyModelEntry_ = -1;
  int nodeKind_;
  const EditableRules* rules_;
  std::vector<Entry> entries_;
};
