/*
 * Keeps the trace level and the sink in one static state and passes events to the sink as a
 * null-terminated array of lines. Each event checks the level first, so nothing reaches the sink
 * at level 0.
 */
#include "libnvlocal/rc_trace.h"

#include <vector>

#include "libnvlocal/app_services.h"

namespace {

constexpr size_t kMaxEventTexts = 4;

void default_sink(const char* const* lines) { show_warning_lines(lines); }

struct TraceState {
  int level = 0;
  bool set_explicitly = false;
  RcTraceSink sink = default_sink;
};

TraceState& trace_state() {
  static TraceState state;
  return state;
}

const char* on_off(int level) { return level ? "on" : "off"; }

}  // namespace

RcTraceSink set_rc_trace_sink(RcTraceSink sink) {
  RcTraceSink previous = trace_state().sink;
  trace_state().sink = sink ? sink : default_sink;
  return previous;
}

int set_rc_trace(int level) {
  TraceState& state = trace_state();
  state.set_explicitly = true;
  int old = state.level;
  // Sent before the level changes, so that switching tracing off is still shown.
  if (old != 0 || level != 0)
    rc_trace_event(
        {std::string("NVCONFIG tracing ") + (old == level ? "is " : "turned ") + on_off(level),
         std::string("previous value: ") + on_off(old)});
  state.level = level;
  return old;
}

int rc_trace_level() { return trace_state().level; }
bool rc_tracing() { return trace_state().level != 0; }
bool rc_trace_level_set_explicitly() { return trace_state().set_explicitly; }

void rc_trace_event(std::initializer_list<std::string> texts) {
  if (!rc_tracing()) return;
  std::vector<const char*> lines{"NV Trace: "};
  for (const std::string& text : texts) {
    // The heading is already in lines, so a size of 5 means four texts.
    if (lines.size() > kMaxEventTexts) break;
    lines.push_back(text.c_str());
  }
  lines.push_back(nullptr);
  // The pointers belong to texts and are valid only during this call; a sink that keeps lines must
  // copy them.
  trace_state().sink(lines.data());
}

RcTraceQuiet::RcTraceQuiet() : saved_(trace_state().level) { trace_state().level = 0; }
// Restores the saved level, undoing any set_rc_trace made in between.
RcTraceQuiet::~RcTraceQuiet() { trace_state().level = saved_; }

void reset_rc_trace() { trace_state() = TraceState{}; }
