#include "platform/qt/message_box.h"

#include <QMessageBox>
#include <QPushButton>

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
  detail::run_modal(&box, owner);
  for (const auto& [button, id] : ids)
    if (box.clickedButton() == button) return id;
  return ids.back().second;
}

}  // namespace win
