// The steps of the edit-and-compare property test: what a person does in a
// document window, one line each of a replay script.
//
//   click X,Y          a left click at a point of the editing pane
//   drag X,Y X2,Y2     press at the first point, move, release at the second
//   type "TEXT"        characters typed (\" and \\ escaped, \xHH for a
//                      byte outside printable ASCII, in code page 1252)
//   key NAME           one of the named keys of `kKeyNames` (Return,
//                      BackSpace, Delete, Tab, shift+Tab, Left, Right, Up,
//                      Down, Home, End, ctrl+a, ctrl+z, ctrl+y)
//
// Points are in the pane's client coordinates.  A script opens with the
// line `page NAME` (the fixture page it runs on); lines starting with
// `#` are comments.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace oracle {

enum class StepKind {
  kClick,
  kDrag,
  kType,
  kEnter,
  kBackspace,
  kDelete,
  kTab,
  kShiftTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kSelectAll,
  kUndo,
  kRedo,
};

struct Step {
  StepKind kind = StepKind::kClick;
  int32_t x = 0, y = 0, x2 = 0, y2 = 0;
  std::string text;  // kType
};

// One entry per step kind: its name in scripts (the key name for keys),
// how often the random walk picks it, and whether it is on.  A kind that
// is off is never picked but still replays from a script.
struct StepKindInfo {
  StepKind kind;
  const char* name;
  int weight;
  bool on;
};
const std::vector<StepKindInfo>& step_kinds();
const StepKindInfo& info_of(StepKind kind);

// The script line of a step, and back; false with a message for a line
// that is no step.
std::string step_line(const Step& step);
bool parse_step_line(const std::string& line, Step& step, std::string& error);

// A whole script: `page NAME` and a line per step.
std::string script_text(const std::string& page, const std::vector<Step>& steps);
bool parse_script(const std::string& text, std::string& page, std::vector<Step>& steps, std::string& error);

// A random step inside a pane of the given size: the enabled kinds by
// weight; typed text mixes letters, blanks, quotation marks and accented
// letters.
Step random_step(std::mt19937& random, int32_t width, int32_t height);

}  // namespace oracle
