// StatusFrame: the frame level that draws the status line's two fields
// (status_line.h): the right-hand status text always, the left-hand
// progress text only while progress messages are enabled
// (enable_status_messages, on at start).  Neither draws before the frame
// has a window.  The frame also keeps the last texts it drew.
#pragma once

#include <string>

#include "app/windows/dialog_host_frame.h"

class StatusFrame : public DialogHostFrame {
 public:
  StatusFrame(const char* name, int32_t kind);
  void setStatusText(const char* text) override;
  void setProgressText(const char* text) override;
  const std::string& statusText() const { return status_; }
  const std::string& progressText() const { return progress_; }

 private:
  std::string status_;
  std::string progress_;
};

void enable_status_messages();
void disable_status_messages();
bool status_messages_enabled();
// The main frame's progress text; nothing without a main frame.
void show_progress_text(const char* text);
