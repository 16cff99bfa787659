// RulesIdentifier: the identity of a rules file (its RulesID section).
//
// One block: five unsigned 32-bit numbers (timeStamp, ECheckSum,
// NCheckSum, GECheckSum, PECheckSum), then four NUL-terminated texts: the
// document type name, the public identifier, the system identifier and the
// rules file's own name.  A new identifier has no block.
//
// Stored form: the block's 32-bit length, then the block.  Reading checks
// that the block holds the five numbers and four terminated texts and
// refuses (file-format failure, identifier unchanged) a block that does not.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/persistent_object.h"

class RulesIdentifier : public PersistentObject {
 public:
  enum Number : int { TimeStamp, ECheckSum, NCheckSum, GECheckSum, PECheckSum };
  static constexpr uint32_t kNumbersSize = 20;

  RulesIdentifier() = default;
  RulesIdentifier(const RulesIdentifier& other) = default;
  RulesIdentifier& operator=(const RulesIdentifier& other) = default;
  ~RulesIdentifier() override;

  // A block from its parts (what the rules compiler stores).
  RulesIdentifier(const uint32_t (&numbers)[5], const std::string& doc_type_name,
                  const std::string& public_id, const std::string& system_id, const std::string& file_name);

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream&) override { return static_cast<uint32_t>(block_.size()) + 4; }

  bool hasBlock() const { return !block_.empty(); }
  uint32_t number(Number n) const;
  const char* docTypeName() const { return text(0); }
  const char* publicId() const { return text(1); }
  const char* systemId() const { return text(2); }
  const char* fileName() const { return text(3); }
  void setFileName(const char* name);

  // Equal numbers and equal type name, public and system identifiers
  // (case-sensitive); the file names are not compared.
  bool equals(const RulesIdentifier& other) const;
  // Type name and public identifier equal, system identifiers equal once
  // each is cut at its first ".".
  bool matchesIds(const char* doc_type_name, const char* public_id, const char* system_id) const;

  const std::string& block() const { return block_; }

  // Whether a block holds the numbers and four terminated texts.
  static bool isWellFormed(const std::string& block);

 private:
  const char* text(int n) const;
  std::string block_;
};
