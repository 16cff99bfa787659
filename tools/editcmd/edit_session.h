// EditSession: one imported page in a document window (with the display
// options of its rules when they can be read) and the window's installed
// dispatcher, the command chain in front of it (the dispatcher context,
// then the window), recording shell services, and the script lines of
// editcmd.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "document/command_state_list.h"
#include "document/null_context.h"
#include "views/doc_view.h"

class ColorMap;
class DisplayOptions;
class Document;
class EditSession;
class LaidOutView;

// The window of the session: it reports failures as events; every switch
// of rules checking reaches the status line (an event) through the window's
// own toggle.
class SessionView : public DocView {
 public:
  explicit SessionView(EditSession* session) : session_(session) {}
  EditCommand* commandForRequest(CommandRequest& request) override;
  void reportFailure(CommandRequest& request, AppFail* failure) override;
  void setupMenu() override;
  CommandStateList& states() { return states_; }
  // An HTML page: its selection and view-mode requests go to the HTML
  // commands.
  bool htmlPage = false;
  // Shown without tags, as the HTML window's WYSIWYG view shows a page.
  bool isWysiwyg() const override { return wysiwyg; }
  bool wysiwyg = false;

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
  bool openSource(const std::string& name);
  bool copyFromSource(const std::string& rest);
  // A request as a script makes it; `ran` tells whether a command ran.
  bool request(const std::string& form, bool* ran = nullptr);
  bool menu(const std::string& rest);
  bool keys(const std::string& rest);
  void tableParts();
  std::string written(bool selectionOnly);
  std::string canonical();

  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<DisplayOptions> options_;
  std::unique_ptr<SessionView> view_;
  std::unique_ptr<Document> source_;  // the second page ("source")
  std::string folder_;                // the first page's folder, with its "/"
  // The page laid out in a canvas ("view"); goes before the window.
  std::unique_ptr<LaidOutView> laidOut_;
  NullContext head_;
  std::vector<std::string> events_;
  std::vector<std::string> macro_;
  bool recording_ = false;
  int suspended_ = 0;
  int answer_ = 0;  // 0: the last button
  // Spent in key lines and in ending their runs (the clock line).
  std::chrono::steady_clock::duration typingTime_{};
};
