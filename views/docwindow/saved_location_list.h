// SavedLocationList: the document window's list of remembered places, each
// a location of the document with one 32-bit value of its own.
//
// Stored form (item 5 of a saved document's window part): the record count
// (32-bit), then per record the location's own stream form followed by its
// value (4 bytes).  Reading makes each location on the given root.  The
// count is checked against the bytes that remain before anything is made;
// a damaged list raises the file-format failure and leaves the list as it
// was (the records read so far are freed).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/tree/doc_location.h"

class DocRootNode;
class ObjectStream;

class SavedLocationList {
 public:
  struct Record {
    std::unique_ptr<DocLocation> location;
    uint32_t value = 0;
  };
  // The least a stored record takes: an empty node address (mode word and
  // count), start, end, flags and the value.
  static constexpr uint32_t kLeastStoredRecord = 2 + 4 + 4 + 4 + 2 + 4;

  size_t count() const { return records_.size(); }
  const Record& at(size_t i) const { return records_[i]; }
  // Adds a copy of the location.
  void add(const DocLocation& location, uint32_t value);
  void clear() { records_.clear(); }
  void swap(SavedLocationList& other) { records_.swap(other.records_); }

  void write(ObjectStream& stream) const;
  void read(ObjectStream& stream, DocRootNode* root);
  uint32_t streamSize(ObjectStream& stream) const;

 private:
  std::vector<Record> records_;
};
