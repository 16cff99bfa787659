/*
 * Keeps rules under reference ids, with each id naming both a slot in slots_, which holds the
 * style id, and the entry in rules_ that owns the rule. by_element_ is a sorted index from element
 * to ids, built by the first element lookup and emptied whenever rules are added, replaced or
 * removed. A walk over an element's rules starts with firstForElement and passes each id found to
 * nextForElement.
 */
#include "styles/rule_store.h"

#include <algorithm>
#include <climits>
#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"

namespace {

constexpr uint16_t kPayloadSize = 6;  // handle, style id
constexpr uint16_t kStyleAt = 4;
constexpr uint16_t kGrowthCount = 4;

}  // namespace

RuleStore::RuleStore(StoredRuleFactory factory) : factory_(factory), slots_(kPayloadSize, kGrowthCount) {}

RuleStore::RuleStore(const RuleStore& other)
    : PersistentObject(other), factory_(other.factory_), slots_(other.slots_) {
  // Differing lengths mean the slots were not copied in full, so the new store is emptied before
  // the held failure is raised again.
  if (slots_.length() != other.slots_.length()) {
    slots_.truncate(0);
    slots_.reset(0);
    reraise_held_failure();
    return;
  }
  // Rules are cloned to the same ids they have in the other store, so ids stay valid for the copy.
  // The element index is not copied; the first lookup builds it.
  catch_frame([&] {
    rules_.resize(slots_.slotCount());
    for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id)) {
      rules_[id] = other.rules_[id]->cloneRule();
      raise_if_null(rules_[id].get());
    }
  }, [&] { clear(); });
}

RuleStore::~RuleStore() = default;

// A failed allocation of the store gives null instead of throwing.
ObjectBase* RuleStore::clone() { return new (std::nothrow) RuleStore(*this); }

void RuleStore::setStyleOf(uint16_t refid, uint16_t style_id) { store_le16(slots_.get(refid) + kStyleAt, style_id); }

// The rule is passed by reference and moved from only once a slot is found, so the caller still
// owns it when kNone comes back.
uint16_t RuleStore::add(std::unique_ptr<StoredRule>& rule, uint16_t style_id) {
  if (!rule) return kNone;
  by_element_.clear();
  // Room is made before the slot is allocated, so a failing resize leaves no used slot without a
  // rule.
  if (rules_.size() <= slots_.slotCount()) rules_.resize(slots_.slotCount() + 1u);
  uint16_t refid = slots_.allocate();
  if (refid == kNone) return kNone;
  setStyleOf(refid, style_id);
  rules_[refid] = std::move(rule);
  return refid;
}

uint16_t RuleStore::findByStyle(uint16_t style_id) const {
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id))
    if (styleOf(id) == style_id) return id;
  return kNone;
}

uint16_t RuleStore::styleOf(uint16_t refid) const {
  const unsigned char* payload = slots_.get(refid);
  return payload ? load_le16(payload + kStyleAt) : kNone;
}

StoredRule* RuleStore::ruleOf(uint16_t refid) const {
  return slots_.isUsed(refid) && refid < rules_.size() ? rules_[refid].get() : nullptr;
}

// Finds the first index entry at or after the pair of element and id. With entries (5,2), (5,7)
// and (8,1), a lookup from (5,0) gives 2 and from (5,3) gives 7; from (5,8) it lands on element 8
// and gives kNone.
uint16_t RuleStore::indexedFrom(int32_t element_id, uint32_t refid) const {
  if (by_element_.empty()) {
    for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id))
      if (const StoredRule* rule = ruleOf(id)) by_element_.push_back({rule->elementId(), id});
    std::sort(by_element_.begin(), by_element_.end());
    // An empty store still needs a made index: a sentinel no element has.
    by_element_.push_back({INT32_MAX, kNone});
  }
  // The sentinel sorts last and the id is capped at kNone, so the search finds an entry for each
  // possible argument and at can be dereferenced.
  auto at = std::lower_bound(by_element_.begin(), by_element_.end(),
                             ElementRule{element_id, static_cast<uint16_t>(std::min<uint32_t>(refid, kNone))});
  return at->element == element_id && refid < kNone ? at->refid : kNone;
}

uint16_t RuleStore::firstForElement(int32_t element_id) const { return indexedFrom(element_id, 0); }

uint16_t RuleStore::nextForElement(int32_t element_id, uint16_t refid) const {
  return refid == kNone ? kNone : indexedFrom(element_id, refid + 1u);
}

// A new rule keeps the slot and its style id, while a null one frees the slot. The old rule passes
// to the caller; for an unused id the result is null and the rule passed in is destroyed.
std::unique_ptr<StoredRule> RuleStore::replaceRule(uint16_t refid, std::unique_ptr<StoredRule> rule) {
  if (!slots_.isUsed(refid)) return nullptr;
  by_element_.clear();
  std::unique_ptr<StoredRule> old = std::move(rules_[refid]);
  if (rule)
    rules_[refid] = std::move(rule);
  else
    slots_.release(refid);
  return old;
}

// Takes only the first match in slot order; further rules with the same style stay.
std::unique_ptr<StoredRule> RuleStore::takeByStyle(uint16_t style_id) {
  uint16_t refid = findByStyle(style_id);
  return refid == kNone ? nullptr : replaceRule(refid, nullptr);
}

void RuleStore::clear() {
  by_element_.clear();
  rules_.clear();
  slots_.truncate(0);
  slots_.reset(0);
}

ObjectStream& RuleStore::write(ObjectStream& stream) {
  slots_.write(stream);
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id)) {
    stream.put(styleOf(id));
    rules_[id]->write(stream);
  }
  return stream;
}

// Must add up exactly what write puts: the slots' form, then 2 bytes of style id and the rule
// itself for each used slot.
uint32_t RuleStore::streamSize(ObjectStream& stream) {
  uint32_t size = slots_.streamSize(stream);
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id))
    size += 2 + rules_[id]->streamSize();
  return size;
}

ObjectStream& RuleStore::read(ObjectStream& stream) {
  clear();
  // The old contents are already gone here, and a failure while reading leaves the store empty,
  // not partly filled.
  catch_frame([&] { readBody(stream); }, [&] { clear(); });
  by_element_.clear();
  return stream;
}

void RuleStore::readBody(ObjectStream& stream) {
  // Even the fixed part of the slots' form must be there (they are empty now).
  if (!stored_bytes_left(stream, slots_.streamSize(stream))) return;
  slots_.read(stream);
  rules_.resize(slots_.slotCount());
  // The first four payload bytes come from the stream but mean nothing here, since rules_ owns the
  // rules; they are zeroed in every used slot before the first rule is read.
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id)) store_le32(slots_.get(id), 0);
  for (uint16_t id = slots_.firstUsed(); id != kNone; id = slots_.nextUsed(id)) {
    if (!stored_bytes_left(stream, 2)) return;
    uint16_t style_id = kNone;
    stream.get(&style_id);
    setStyleOf(id, style_id);
    // Without a factory no rule object can be made, so a used slot in the data counts as damage.
    if (!factory_) raise_damaged_data(stream);
    rules_[id] = factory_();
    raise_if_null(rules_[id].get());
    rules_[id]->read(stream);
  }
}
