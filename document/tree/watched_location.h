// WatchedLocation: a location in its root's watch list for the life of a
// block, so that the edits made meanwhile keep it on the same content.
// Made outside any tree (no root) it is a plain location.
#pragma once

#include <cstdint>

#include "document/tree/doc_location.h"

class WatchedLocation {
 public:
  WatchedLocation(DocNode* node, uint32_t start, uint32_t end) : location_(new DocLocation(node, start, end)) {
    watch();
  }
  explicit WatchedLocation(const DocLocation& from) : location_(new DocLocation(from)) { watch(); }
  ~WatchedLocation() {
    location_->attachToRoot(nullptr);
    delete location_;
  }
  WatchedLocation(const WatchedLocation&) = delete;
  WatchedLocation& operator=(const WatchedLocation&) = delete;

  DocLocation& operator*() { return *location_; }
  DocLocation* operator->() { return location_; }

 private:
  void watch() {
    if (DocRootNode* root = DocLocation::rootOf(location_->node())) location_->attachToRoot(root);
  }

  DocLocation* location_;
};
