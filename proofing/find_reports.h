// What the find and replace commands tell the user, through the Find and
// Replace dialog (dialog 7).  A command issued from a script is quiet: it
// shows nothing, so that a replayed macro runs without alerts.
#pragma once

class FindReports {
 public:
  explicit FindReports(bool quiet = false) : quiet_(quiet) {}

  bool quiet() const { return quiet_; }
  void noMatch() const;
  void emptyMatch() const;
  void foundReplaced(int found, int replaced) const;
  void replacementNotAllowed() const;
  void replaceError(const char* message) const;
  // An error text in the dialog's status (an error alert).
  void error(const char* text) const;
  // The dialog's status cleared (a dialog not made yet is left unmade).
  void clearStatus() const;

 private:
  bool quiet_;
};
