// The editor's copy of the stop lists: groups of words, each group a set of
// alternatives that replace one another.  A stop list file gives one word a
// line, and an empty line ends a group.
//
// A group keeps its words in small engine word stores (32 bytes each, for
// every language), in the engine's folded form, adding a store whenever
// the others are full; the stores close with the group.  Enumeration walks
// the stores in order and gives each word back in the case it was written
// in.  The table lives from the spelling set-up to its shut-down.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "libnvlocal/pointer_array.h"

class StopListGroup {
 public:
  static constexpr std::size_t kStoreSize = 32;

  // False when no store took the word (too long, or memory short).
  bool add(const char* word);
  bool contains(const char* word);
  // Back to the first word of the first store.
  void rewind();
  // The next word into `out` (`size` bytes); false after the last.
  bool nextWord(char* out, int size);
  void clear();
  bool isEmpty();

 private:
  PointerArray stores_;
  int cursor_ = -1;
};

class StopListTable {
 public:
  int size() const { return static_cast<int>(groups_.size()); }
  StopListGroup& at(int index) { return *groups_[static_cast<std::size_t>(index)]; }
  int append();
  void clear() { groups_.clear(); }

 private:
  std::vector<std::unique_ptr<StopListGroup>> groups_;
};

// The program's table (created by the spelling set-up); null before and
// after it.
StopListTable* stop_list_table();
void create_stop_list_table();
void delete_stop_list_table();

bool anyStopWords();
// An empty group at the end; its index.
int newStopListGroup();
// Adds to group `index`; -1 or an index past the last means the last group
// (made when there is none).  The index used, or -1 when not stored.
int addToStopListGroup(const char* word, int index);
