// EditSession: one imported page in a rules-checked view with the command
// chain in front of it (the dispatcher context, then the view), recording
// shell services, and the script lines of editcmd.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/command_state_list.h"
#include "document/null_context.h"
#include "document/rules_checked_view.h"
#include "views/doc_view.h"

class DisplayOptions;
class EditSession;

// The view of the session, a document window without panes: the
// edit-command bases answer their own numbers until the document window's
// dispatcher takes over; the rest goes to the document's own requests.
class SessionView : public DocView {
 public:
  explicit SessionView(EditSession* session) : session_(session) {}
  EditCommand* commandForRequest(CommandRequest& request) override;
  void reportFailure(CommandRequest& request, AppFail* failure) override;
  void toggleRulesChecking() override;
  void setupMenu() override;
  CommandStateList& states() { return states_; }

 private:
  EditSession* session_;
  CommandStateList states_;
};

class EditSession {
 public:
  EditSession();
  ~EditSession();
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  // Imports the file as the product does; false (with a message on the
  // error output) when it cannot.
  bool open(const char* path);
  // Runs one script line; false for a line that is not understood.
  bool runLine(const std::string& line);

  // Events since the last "log" line.
  void event(const std::string& text) { events_.push_back(text); }
  int answer() const { return answer_; }
  bool recording() const { return recording_ && suspended_ == 0; }
  bool recordingOn() const { return recording_; }
  void suspendRecording() { ++suspended_; }
  void resumeRecording() {
    if (suspended_ > 0) --suspended_;
  }
  void record(const std::string& text) { macro_.push_back(text); }

 private:
  bool selectText(const std::string& text, int how);
  bool selectPath(const std::string& path, uint32_t start, uint32_t end);
  bool request(const std::string& form);
  bool menu(const std::string& rest);
  bool keys(const std::string& rest);
  void tableParts();
  std::string written(bool selectionOnly);
  std::string canonical();

  std::unique_ptr<DisplayOptions> options_;
  std::unique_ptr<SessionView> view_;
  NullContext head_;
  std::vector<std::string> events_;
  std::vector<std::string> macro_;
  bool recording_ = false;
  int suspended_ = 0;
  int answer_ = 0;  // 0: the last button
};
