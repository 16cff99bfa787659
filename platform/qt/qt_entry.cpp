/*
 * Counts the calls from Qt under way and holds widget deletions back until that count is zero.
 */
#include "platform/qt/qt_entry.h"

#include <vector>

namespace win::detail {
namespace {

std::vector<QPointer<QWidget>>& waiting() {
  static std::vector<QPointer<QWidget>> list;
  return list;
}

}  // namespace

int& qt_entry_depth() {
  static int depth = 0;
  return depth;
}

void delete_widget_later(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  if (qt_entry_depth() == 0) {
    delete widget;
    return;
  }
  waiting().emplace_back(widget);
}

void delete_waiting_widgets() {
  if (qt_entry_depth() != 0) return;
  std::vector<QPointer<QWidget>> list;
  // Swapped out first, so widgets queued during these deletions cannot disturb the loop.
  list.swap(waiting());
  for (QPointer<QWidget>& w : list) delete w.data();
}

}  // namespace win::detail
