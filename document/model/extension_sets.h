// ExtensionSets: the HTML extension sets of a rules file (which elements,
// attributes and attribute values belong to browser-specific extensions,
// grouped into named sets) with the use counts a validation records.
//
// The HTML window builds one on first request and keeps it while it lives;
// validation counts uses in it and the extensions report reads it back.
// Reading the sets' declarations from the rules' #FIXED attribute defaults
// belongs to the proofing layer: until it does, `load` reads nothing, so
// there is no set and no usage record, `note...` answer none and `anyUsed`
// is false, which is what rules without declared extensions give anyway.
#pragma once

#include <cstdint>
#include <string>

class CompiledRules;

// One declared extension and how often a validation met it.
struct ExtensionUsage {
  int16_t element = -1;
  int16_t attribute = -1;  // -1: an element extension
  std::string value;       // attribute-value extensions only
  uint32_t count = 0;
};

// One named set: its key and the name shown in the report.
class ExtensionSet {
 public:
  const std::string& key() const { return key_; }
  const std::string& name() const { return name_; }

 private:
  std::string key_;
  std::string name_;
};

class ExtensionSets {
 public:
  // Which list a used-set walk goes over.
  enum class Kind { Extension, Base };

  // Reads the sets the rules declare (nothing yet, see above).
  void load(const CompiledRules& rules);
  // All use counts back to 0 (before a validation).
  void clearUsage() {}
  // The usage record of an element, attribute or attribute value; none
  // when it is no declared extension.
  ExtensionUsage* noteElement(int /*element*/) { return nullptr; }
  ExtensionUsage* noteAttribute(int /*element*/, int /*attribute*/) { return nullptr; }
  ExtensionUsage* noteAttributeValue(int /*element*/, int /*attribute*/, const char* /*value*/) { return nullptr; }
  bool anyUsed() const { return false; }
  // The set of that key or display name; none.
  ExtensionSet* findSet(const char* /*keyOrName*/) { return nullptr; }
  // The sets of a list with at least one used record, in order; none.
  ExtensionSet* firstUsedSet(Kind /*list*/) { return nullptr; }
  ExtensionSet* nextUsedSet(Kind /*list*/) { return nullptr; }
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};
