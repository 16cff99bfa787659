// Configuration tracing: every step of the configuration system can be
// shown to the user as it happens.
//
// The level is 0 (off), 1 (on) or 2 (full).  Every call of set_rc_trace
// marks the level as set explicitly; the NVTRACE setting of the
// configuration files may then no longer switch tracing on.  An event is
// the line "NV Trace: " followed by up to four texts.  Events are built
// only while tracing is on: callers test rc_tracing() before they format
// anything.  Events go to a replaceable sink whose default is
// show_warning_lines (app_services.h): the application's form offers
// "Continue" and "Cancel" and switches tracing off on "Cancel"; the batch
// form writes the lines to the error output.
#pragma once

#include <initializer_list>
#include <string>

using RcTraceSink = void (*)(const char* const* lines);

// Installs a sink for trace events; null restores the default.  Answers
// the previous sink (never null).
RcTraceSink set_rc_trace_sink(RcTraceSink sink);

// Sets the level and answers the previous one.
int set_rc_trace(int level);
int rc_trace_level();
bool rc_tracing();
bool rc_trace_level_set_explicitly();

// One event: "NV Trace: " and the texts (at most four are shown).  Does
// nothing while tracing is off.
void rc_trace_event(std::initializer_list<std::string> texts);

// Switches tracing off for its lifetime without marking the level as set.
class RcTraceQuiet {
 public:
  RcTraceQuiet();
  ~RcTraceQuiet();
  RcTraceQuiet(const RcTraceQuiet&) = delete;
  RcTraceQuiet& operator=(const RcTraceQuiet&) = delete;

 private:
  int saved_;
};

// Level 0, not set explicitly, default sink; for a fresh start.
void reset_rc_trace();
