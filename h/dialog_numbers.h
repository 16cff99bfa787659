// The dialog numbers as constants: dlg::kElementAttributes is 10, the
// number of the Element Attributes dialog.  One constant per line of
// dialog_table.def, where each number, its title and its constant are
// written once.
#pragma once

#include <algorithm>
#include <iterator>

namespace dlg {
#define QV_DIALOG(number, title, constant) constexpr int constant = number;
#define QV_REFUSED_DIALOG(number, constant) constexpr int constant = number;
#define QV_NO_DIALOG(number)
#define QV_CHOOSER_KIND(number, constant) constexpr int constant = number;
#include "h/dialog_table.def"
#undef QV_DIALOG
#undef QV_REFUSED_DIALOG
#undef QV_NO_DIALOG
#undef QV_CHOOSER_KIND

// The numbers a request may name but the registry refuses to make.
inline constexpr int kRefusedNumbers[] = {
#define QV_DIALOG(number, title, constant)
#define QV_REFUSED_DIALOG(number, constant) number,
#define QV_NO_DIALOG(number)
#define QV_CHOOSER_KIND(number, constant)
#include "h/dialog_table.def"
#undef QV_DIALOG
#undef QV_REFUSED_DIALOG
#undef QV_NO_DIALOG
#undef QV_CHOOSER_KIND
};

constexpr bool is_refused(int number) {
  return std::find(std::begin(kRefusedNumbers), std::end(kRefusedNumbers), number) != std::end(kRefusedNumbers);
}
}  // namespace dlg
