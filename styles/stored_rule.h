// StoredRule: what the rule store needs of a conditional style rule: the
// element it applies to, a copy of itself and its stored form.
#pragma once

#include <cstdint>
#include <memory>

class ObjectStream;

class StoredRule {
 public:
  StoredRule() = default;
  StoredRule(const StoredRule&) = default;
  StoredRule& operator=(const StoredRule&) = default;
  virtual ~StoredRule();

  // The element id the rule applies to (-1 for none).
  virtual int32_t elementId() const = 0;
  // A copy sharing nothing with this rule; null when memory is short.
  virtual std::unique_ptr<StoredRule> cloneRule() const = 0;
  virtual void write(ObjectStream& stream) const = 0;
  // Reads the stored form into this rule; damaged data raises its failure.
  virtual void read(ObjectStream& stream) = 0;
  virtual uint32_t streamSize() const = 0;
};

// Makes an empty rule of the kind a store reads.
using StoredRuleFactory = std::unique_ptr<StoredRule> (*)();
