/*
 * Exercises a handle table holding ints: the handle of a removed object must find nothing even
 * after its slot is taken again, and handle values must stay positive when read as signed 32-bit
 * numbers.
 */
#include "platform/qt/handle_table.h"

#include <gtest/gtest.h>

#include "platform/qt/win_types.h"

namespace {

using Table = win::HandleTable<int, win::HWND>;

TEST(HandleTable, AStaleHandleNeverReachesTheObjectInItsSlot) {
  Table table;
  win::HWND first = table.add(std::make_unique<int>(1));
  ASSERT_TRUE(first);
  ASSERT_NE(table.get(first), nullptr);
  EXPECT_EQ(*table.get(first), 1);
  EXPECT_EQ(*table.remove(first), 1);
  win::HWND second = table.add(std::make_unique<int>(2));
  // The slot part is equal, so only the bits outside kSlotMask tell the stale handle from the new
  // one.
  EXPECT_EQ(second.value & Table::kSlotMask, first.value & Table::kSlotMask);
  EXPECT_NE(second, first);
  EXPECT_EQ(table.get(first), nullptr);
  EXPECT_EQ(table.remove(first), nullptr);
  EXPECT_EQ(*table.get(second), 2);
}

TEST(HandleTable, HandlesAreSmallPositiveNumbers) {
  Table table;
  win::HWND h;
  for (int i = 0; i < 5000; ++i) {
    h = table.add(std::make_unique<int>(i));
    table.remove(h);
  }
  EXPECT_GT(h.value, 0u);
  EXPECT_LT(h.value, 1u << 31);
  EXPECT_EQ(table.get(win::HWND()), nullptr);
  EXPECT_EQ(table.get(win::HWND(0x7FFFFFFF)), nullptr);
}

}  // namespace
