// What became of the failures of a script's requests.  While a watch is
// open, a failure of a request marked as coming from a script is noted in
// the innermost watch before it is settled; a script error is then not
// reported (the script that issued the request handles its own error),
// any other failure is reported by its context as usual.  Watches nest
// with the calls that open them.
#pragma once

class ScriptRequestWatch {
 public:
  ScriptRequestWatch();
  ~ScriptRequestWatch();
  ScriptRequestWatch(const ScriptRequestWatch&) = delete;
  ScriptRequestWatch& operator=(const ScriptRequestWatch&) = delete;

  // The kind of the first failure noted (AppFail::Kind), -1 when none.
  int failureKind() const { return failureKind_; }
  // Called by the dispatch for a failure of a script's request; answers
  // true when the failure is to go unreported.
  bool note(int kind);
  static ScriptRequestWatch* innermost();

 private:
  ScriptRequestWatch* outer_;
  int failureKind_ = -1;
};
