/*
 * Keeps document places paired with a number and moves the whole list to and from a stream.
 * Writing, sizing and reading follow one layout, so a change to the record form must be made in
 * all three and in kLeastStoredRecord.
 */
#include "views/docwindow/saved_location_list.h"

#include "document/tree/doc_root_node.h"
#include "document/tree/node_stream_checks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

void SavedLocationList::add(const DocLocation& location, uint32_t value) {
  // The record owns this copy, so the caller's location may change or go away afterwards.
  auto copy = std::make_unique<DocLocation>(location.node(), location.start(), location.end());
  records_.push_back(Record{std::move(copy), value});
}

void SavedLocationList::write(ObjectStream& stream) const {
  stream.put(static_cast<uint32_t>(records_.size()));
  for (const Record& r : records_) {
    r.location->write(stream);
    stream.put(r.value);
  }
}

uint32_t SavedLocationList::streamSize(ObjectStream& stream) const {
  // The 4 bytes are the count, which an empty list stores too.
  uint32_t size = 4;
  for (const Record& r : records_) size += r.location->streamSize(stream) + 4;
  return size;
}

void SavedLocationList::read(ObjectStream& stream, DocRootNode* root) {
  NodeStreamLimit limit(stream);
  uint32_t n = read_stored_length(stream, kLeastStoredRecord);
  if (failure_pending()) return;
  std::vector<Record> read;
  read.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    auto location = std::make_unique<DocLocation>(root, 0, 0);
    location->read(stream);
    uint32_t value = read_u32(stream);
    // Without an armed frame a damaged stream leaves the failure pending
    // and returns: the list then stays as it was.
    if (failure_pending()) return;
    read.push_back(Record{std::move(location), value});
  }
  records_ = std::move(read);
}
