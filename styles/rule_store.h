// RuleStore: the conditional style rules of a style sheet, each under a
// RefID with the id of the style entry it belongs to.
//
// The slots are a RecordArray whose 6-byte payload is a 4-byte rule
// handle and the 16-bit style id, so a slot takes 8 bytes as in the stored
// form.  The handle is always 0: the rule of RefID r is kept in a side
// table at index r, since a stored form must never carry an address.
//
// Rules are tried in RefID order, the order in which they were added
// unless freed slots were reused.
//
// Layout asks for the rules of every node's element, so the store keeps an
// index of (element, RefID) pairs in that order, made at the first ask
// after a change.  Adding, replacing, freeing and reading a rule forget it;
// whoever changes a rule's element in place (through ruleOf) must call
// rulesChanged().
//
// Stored form: the RecordArray form (free-list head, count, the slots with
// handle 0), then for each live RefID in ascending order the 16-bit style
// id and the rule's stored form.  Reading rebuilds each rule through the
// store's factory and never trusts the handle bytes; a damaged form
// raises its failure and leaves the store empty.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "libnvlocal/persistent_object.h"
#include "libnvlocal/record_array.h"
#include "styles/stored_form.h"
#include "styles/stored_rule.h"

class RuleStore : public PersistentObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  // The factory makes the rules read from a stream.
  explicit RuleStore(StoredRuleFactory factory);
  // Clones every rule; a clone that fails leaves the copy empty and raises
  // the out-of-memory failure.
  RuleStore(const RuleStore& other);
  RuleStore& operator=(const RuleStore&) = delete;
  ~RuleStore() override;
  ObjectBase* clone() override;

  // The RefID; kNone for no rule, or when no slot can be had (after the
  // out-of-memory failure), the store then as it was and the rule still
  // the caller's.
  uint16_t add(std::unique_ptr<StoredRule>& rule, uint16_t style_id);
  // The first live RefID (in RefID order) of the style; kNone when none.
  uint16_t findByStyle(uint16_t style_id) const;
  uint16_t styleOf(uint16_t refid) const;          // kNone when not live
  StoredRule* ruleOf(uint16_t refid) const;        // null when not live
  // Live RefIDs whose rule applies to the element, in RefID order; kNone
  // ends the walk.
  uint16_t firstForElement(int32_t element_id) const;
  uint16_t nextForElement(int32_t element_id, uint16_t refid) const;
  // Puts the rule in place of the RefID's rule and answers the old one; a
  // null rule frees the slot.  Nothing happens (null) when the RefID is
  // not live.
  std::unique_ptr<StoredRule> replaceRule(uint16_t refid, std::unique_ptr<StoredRule> rule);
  // The rule of findByStyle, its slot freed; null when none.
  std::unique_ptr<StoredRule> takeByStyle(uint16_t style_id);
  void clear();
  // A rule's element was changed in place.
  void rulesChanged() { by_element_.clear(); }

  bool isLive(uint16_t refid) const { return slots_.isUsed(refid); }
  uint16_t liveCount() const { return slots_.usedCount(); }
  bool empty() const { return liveCount() == 0; }
  const RecordArray& slots() const { return slots_; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  struct ElementRule {
    int32_t element;
    uint16_t refid;
    auto operator<=>(const ElementRule&) const = default;
  };
  // The first indexed rule of the element at or after the RefID.
  uint16_t indexedFrom(int32_t element_id, uint32_t refid) const;
  void setStyleOf(uint16_t refid, uint16_t style_id);
  void readBody(ObjectStream& stream);

  StoredRuleFactory factory_;
  StoreSlots slots_;
  std::vector<std::unique_ptr<StoredRule>> rules_;  // by RefID
  mutable std::vector<ElementRule> by_element_;      // sorted; empty when to be made
};
