/*
 * Lets the user pick a colour in Qt's dialog, or takes a prepared answer in its place. The request
 * is recorded first in either case, and when an answer is waiting no dialog opens. Both paths
 * write the custom colours back whatever the outcome, but the chosen colour only on acceptance.
 */
#include "platform/qt/color_chooser.h"

#include <utility>

#include <QColorDialog>

#include "platform/qt/dialog_answers.h"
#include "platform/qt/modal_run.h"

namespace win {
namespace {

QColor qt_color(COLORREF c) { return QColor(get_r_value(c), get_g_value(c), get_b_value(c)); }
COLORREF colorref(const QColor& c) {
  return rgb(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

}  // namespace

bool choose_color(CHOOSECOLOR* cc) {
  test::Request request = test::make_request(test::Asked::color, cc->flags);
  request.color = cc->flags & CC_RGBINIT ? cc->rgb_result : 0;
  request.custom.assign(cc->custom_colors.begin(), cc->custom_colors.end());
  detail::record_request(std::move(request));
  if (auto answer = detail::take_color_answer()) {
    const auto& [ok, given] = *answer;
    // An answer with fewer custom colours than the array changes only the first ones and leaves
    // the rest.
    for (std::size_t i = 0; i < cc->custom_colors.size() && i < given.custom.size(); ++i)
      cc->custom_colors[i] = given.custom[i];
    if (ok) cc->rgb_result = given.color;
    return ok;
  }

  // Qt keeps the custom colours for the whole program: load ours first.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, qt_color(cc->custom_colors[static_cast<std::size_t>(i)]));
  QColorDialog dialog(detail::owner_widget(cc->owner));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setCurrentColor(qt_color(cc->flags & CC_RGBINIT ? cc->rgb_result : 0));
  bool ok = detail::run_modal(&dialog, cc->owner) == QDialog::Accepted;
  // Copied back before `ok` is looked at, because changes to the custom colours outlive a cancel.
  for (int i = 0; i < 16; ++i) cc->custom_colors[static_cast<std::size_t>(i)] = colorref(QColorDialog::customColor(i));
  if (ok) cc->rgb_result = colorref(dialog.currentColor());
  return ok;
}

}  // namespace win
