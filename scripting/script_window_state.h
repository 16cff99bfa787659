// ScriptWindowState: what both script document windows (`kw-document` and
// `text-document`) keep beside their DocView for the methods they share:
// status reporting and the busy levels scripts opened.
#pragma once

#include <cstdint>

class ScriptWindowState {
 public:
  virtual ~ScriptWindowState() = default;

  bool statusReporting() const { return statusReporting_; }
  void setStatusReporting(bool on) { statusReporting_ = on; }
  int32_t lastStatus() const { return lastStatus_; }
  // The busy levels scripts opened with set-busy #t; closing answers false
  // when none is open (the levels a command opened stay its own).
  void openScriptBusyLevel() { ++scriptBusyLevels_; }
  bool closeScriptBusyLevel() { return scriptBusyLevels_ > 0 && scriptBusyLevels_-- > 0; }

 protected:
  bool statusReporting_ = true;
  int32_t lastStatus_ = 0;
  int scriptBusyLevels_ = 0;
};
