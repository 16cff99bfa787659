// LineArray: a text box's growable array of owned lines.  The capacity
// grows by 10 entries when an append or prepend finds it full and is
// shrunk to the count when a box is finished, so a shown box holds no
// spare slots.
#pragma once

#include <cstdint>
#include <memory>

#include "libnvlocal/script_obj.h"
#include "views/layout/layout_line.h"

class LineArray : public ScriptObj {
 public:
  static constexpr int32_t kGrowth = 10;

  LineArray() = default;
  LineArray(const LineArray&) = delete;
  LineArray& operator=(const LineArray&) = delete;
  ~LineArray() override;

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  // Null beyond the count.
  LayoutLine* get(int32_t index) const;
  // Takes the line; answers its index.
  int32_t append(LayoutLine* line);
  // Takes the line as the new first one.
  void prepend(LayoutLine* line);
  // Inserts a line before the index (the rest move up).
  void insert(int32_t index, LayoutLine* line);
  // Replaces the line at the index (the old one is destroyed).
  void set(int32_t index, LayoutLine* line);
  // Destroys the lines of [first, first + n) clamped to the count and
  // closes up the rest; answers the number removed.
  int32_t remove(int32_t first, int32_t n);
  void shrink();
  // Sets the count (lines beyond a smaller count are destroyed).
  void adjustCount(int32_t count);
  int32_t totalHeight() const;
  void clear();
  // Gives the last line the last-line flag and, for right and both
  // justification, trims the trailing blanks of every line's last run.
  void finishBox(Justification justification);

 private:
  void grow();

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  std::unique_ptr<std::unique_ptr<LayoutLine>[]> items_;
};
