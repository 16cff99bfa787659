#include "platform/qt/message_box.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <string>
#include <vector>

#include "platform/qt/clipboard_text.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/modal_run.h"
#include "platform/qt/text_convert.h"

namespace win {
namespace {

struct ButtonSet {
  UINT type;
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
};

const ButtonSet kButtonSets[] = {
    {MB_OK, {{QMessageBox::Ok, IDOK}}},
    {MB_OKCANCEL, {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}},
    {MB_YESNOCANCEL, {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}},
    {MB_YESNO, {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}},
    {MB_RETRYCANCEL, {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}},
};

QMessageBox::Icon icon_of(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QString shown(const char* text) { return QString::fromUtf8(program_text_to_desktop(text ? text : "")); }

// What a window manager's title bar takes besides the title: the window's
// icon and its three buttons, with their gaps.
constexpr int kTitleBarAllowance = 120;

// A box is as wide as its text and buttons, and a window manager cuts a
// longer title ("Check Accessibili... cument Summary"): the box is made at
// least as wide as the title in the bold face title bars use, with room for
// the bar's buttons.
void make_room_for_title(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont font = box.font();
  font.setBold(true);
  const int wanted = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

int message_box(HWND owner, const char* text, const char* caption, UINT type) {
  const char* title = caption ? caption : "Error";
  test::Request request = test::make_request(test::Asked::message_box, type);
  request.title = title;
  request.texts = {text ? text : ""};
  detail::record_request(std::move(request));
  if (std::optional<int> answer = detail::take_message_box_answer()) return *answer;

  const ButtonSet* set = &kButtonSets[0];
  for (const ButtonSet& s : kButtonSets)
    if (s.type == (type & MB_TYPEMASK)) set = &s;
  QMessageBox box(icon_of(type), shown(title), shown(text), QMessageBox::NoButton, detail::owner_widget(owner));
  std::vector<std::pair<QAbstractButton*, int>> ids;
  for (const auto& [standard, id] : set->buttons) ids.emplace_back(box.addButton(standard), id);
  std::size_t def = (type & MB_DEFMASK) >> 8;
  if (def < ids.size()) box.setDefaultButton(static_cast<QPushButton*>(ids[def].first));
  // Escape: Cancel where there is one, else the last button (No, or OK).
  box.setEscapeButton(ids.back().first);
  make_room_for_title(box);
  detail::run_modal(&box, owner);
  for (const auto& [button, id] : ids)
    if (box.clickedButton() == button) return id;
  return ids.back().second;
}

}  // namespace win
