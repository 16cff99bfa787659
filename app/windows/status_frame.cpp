#include "app/windows/status_frame.h"

namespace {

bool progress_enabled = true;

}  // namespace

StatusFrame::StatusFrame(const char* name, int32_t kind) : DialogHostFrame(name, kind) {}

void StatusFrame::setStatusText(const char* text) {
  if (!window()) return;
  status_ = text ? text : "";
}

void StatusFrame::setProgressText(const char* text) {
  if (!window() || !progress_enabled) return;
  progress_ = text ? text : "";
}

void enable_status_messages() { progress_enabled = true; }
void disable_status_messages() { progress_enabled = false; }
bool status_messages_enabled() { return progress_enabled; }
