/*
 * Each setter keeps its own copy of the text and passes it to the status line, which redraws at
 * once.
 */
#include "app/windows/status_frame.h"

#include "app/windows/main_frame.h"
#include "app/windows/status_line.h"

namespace {

// Shared by all frames; switching it off redraws nothing, so progress text already shown stays.
bool progress_enabled = true;
constexpr int kStatusField = 0;
constexpr int kProgressField = 1;

}  // namespace

StatusFrame::StatusFrame(const char* name, int32_t kind) : DialogHostFrame(name, kind) {}

void StatusFrame::setStatusText(const char* text) {
  if (!window()) return;
  status_ = text ? text : "";
  status_line_set_text(status_.c_str(), kStatusField);
}

void StatusFrame::setProgressText(const char* text) {
  if (!window() || !progress_enabled) return;
  progress_ = text ? text : "";
  status_line_set_text(progress_.c_str(), kProgressField);
}

void enable_status_messages() { progress_enabled = true; }
void disable_status_messages() { progress_enabled = false; }
bool status_messages_enabled() { return progress_enabled; }

void show_progress_text(const char* text) {
  if (MainFrame* frame = main_frame()) frame->setProgressText(text);
}
