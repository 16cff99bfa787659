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

#include "commands/clipboard/clipboard_store.h"
#include "document/command/null_context.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

class ColorMap;
class DisplayOptions;
class Document;
class EditSession;
class LaidOutView;
class SessionMenu;

// What the session keeps of its window: whether the page is shown
// without tags.
struct SessionWindowState {
  bool wysiwyg = false;
};

// The window of the session over a document window class (DocView, or
// HtmlView for an HTML page, which brings the HTML window's dispatcher):
// it reports failures as events; every switch of rules checking reaches
// the status line (an event) through the window's own toggle.
template <class Window>
class SessionWindow : public Window {
 public:
  SessionWindow(EditSession* session, SessionWindowState* state) : session_(session), state_(state) {}
  void reportFailure(CommandRequest& request, AppFail* failure) override;

 protected:
  EditSession* session_;
  SessionWindowState* state_;
};

// A page that is not HTML: shown without tags, as the HTML window's
// WYSIWYG view shows a page, after a "wysiwyg" line.
class SessionView : public SessionWindow<DocView> {
 public:
  using SessionWindow::SessionWindow;
  bool isWysiwyg() const override { return state_->wysiwyg; }
};

class HtmlSessionView : public SessionWindow<HtmlView> {
 public:
  using SessionWindow::SessionWindow;
};

// The system clipboard of the session: in memory.  Another program's text
// arrives as the platform converts desktop text (put); announcing makes
// the session its owner again.
class MemoryClipboard : public SystemClipboard {
 public:
  bool announce() override;
  bool ownedHere() override { return owned_; }
  bool takeText(std::string& text) override;
  // Another program puts desktop text (UTF-8, LF line ends) there.
  void put(const std::string& desktopText);

 private:
  bool owned_ = false;
  bool hasText_ = false;
  std::string text_;  // the program's side: code page 1252, CR LF
};

// Pasted text is parsed as the product parses it: an HTML page's through
// the HTML loader, any other through the SGML document builder.
class SessionParsing : public ClipboardParsing {
 public:
  bool parseTextInto(Document& document, const char* text, int32_t length, bool keepWhiteSpace, bool quiet) override;
  bool reparseDocumentInto(Document& target, Document& source) override;
  bool droppedLinkText(const char* text, std::string& markup) override;
  bool html = true;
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
  HtmlView::HtmlCommandDispatcher loggedDispatcher() const { return loggedDispatcher_; }
  // The URL dialog as "url-dialog" scripted it: false when cancelled.
  bool urlDialog(std::string* url, std::string* target);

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
  std::string styleText(const std::string& name) const;
  std::string canonical();
  // The clipboard document as markup, or "none".
  std::string clipboardMarkup();

  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<DisplayOptions> options_;
  SessionWindowState window_;
  std::unique_ptr<DocView> view_;  // a SessionView or an HtmlSessionView
  std::unique_ptr<Document> source_;  // the second page ("source")
  std::string folder_;                // the first page's folder, with its "/"
  // The page laid out in a canvas ("view"); goes before the window.
  std::unique_ptr<LaidOutView> laidOut_;
  // The frame's menu and toolbar buttons the window sets up.
  std::unique_ptr<SessionMenu> menu_;
  // The windowing layer was started for the page's form controls.
  bool windowing_ = false;
  NullContext head_;
  MemoryClipboard clipboard_;
  SessionParsing parsing_;
  ClipboardStore store_{clipboard_, parsing_};
  std::vector<std::string> events_;
  std::vector<std::string> macro_;
  bool recording_ = false;
  // "requests on": the window's dispatcher is wrapped by one that logs
  // every request it receives; this is the dispatcher it wraps.
  HtmlView::HtmlCommandDispatcher loggedDispatcher_ = nullptr;
  int suspended_ = 0;
  int answer_ = 0;  // 0: the last button
  // "url-dialog URL [TARGET]" or "url-dialog cancel" (the default).
  bool urlConfirmed_ = false;
  std::string url_;
  std::string urlTarget_;
  // Spent in key lines and in ending their runs (the clock line).
  std::chrono::steady_clock::duration typingTime_{};
};
