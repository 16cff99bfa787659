#include "platform/qt/modal_run.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>

#include "platform/qt/focus_keeper.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win::detail {
namespace {

HWND top_level_of(HWND hwnd) {
  HWND top = hwnd;
  while (is_window(top) && get_parent(top)) top = get_parent(top);
  return is_window(top) ? top : HWND();
}

}  // namespace

QWidget* owner_widget(HWND owner) {
  Window* w = find_window(top_level_of(owner));
  return w && w->widget ? w->widget->window() : nullptr;
}

int run_modal(QDialog* dialog, HWND owner) {
  HWND top = top_level_of(owner);
  bool reenable = top && is_window_enabled(top);
  FocusKeeper keeper;
  cancel_mode();
  if (reenable) enable_window(top, false);
  QPointer<QDialog> guard(dialog);
  // Closing the dialog posts nothing, so wake the loop explicitly.
  DWORD thread = get_current_thread_id();
  QObject::connect(dialog, &QDialog::finished, dialog, [thread] { post_thread_message(thread, WM_NULL, 0, 0); });
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  MSG msg;
  while (guard && guard->isVisible()) {
    int got = get_message(&msg, HWND(), 0, 0);
    if (got == 0) {
      if (guard) guard->reject();
      post_quit_message(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (!msg.hwnd && msg.message == WM_NULL) continue;
    translate_message(&msg);
    dispatch_message(&msg);
  }
  if (reenable && is_window(top)) enable_window(top, true);
  // The owner takes the activation back, as it does when a modal window
  // ends: without a desktop that hands it over, the keys would go nowhere.
  QWidget* active = QApplication::activeWindow();
  if (QWidget* back = owner_widget(top); back && (!active || active == guard.data())) back->activateWindow();
  return guard ? guard->result() : QDialog::Rejected;
}

}  // namespace win::detail
