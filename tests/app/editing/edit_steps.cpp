/*
 * Turns edit steps into script lines and back, and draws random ones, with the table kKinds
 * supplying key names, weights and switches. step_line and parse_step_line are inverses for one
 * line; script_text and parse_script wrap them for a whole script, so a change to one side of the
 * format needs the same change on the other. random_step takes all its chance from the generator
 * passed in, so a given seed, pane size and table yield the same steps. Nothing is kept between
 * calls.
 */
#include "edit_steps.h"

#include <cstdio>
#include <sstream>

namespace oracle {
namespace {

// Step kinds whose own faults are being mended elsewhere stay in the
// table but off until then; each flag names what must hold to switch it on.
// Typed quotation marks, accented letters, "&" and "<" save without the
// question about invalid markup (the check before saving writes them as
// references it cannot resolve, or as markup).
constexpr bool kTypedQuotesAccentsAndMarkupCharactersSave = true;
constexpr bool kUpAndDownKeepTheCaret = true;
constexpr bool kShiftTabIsNoTab = true;
constexpr bool kDeleteAtAnElementEndJoins = true;
constexpr bool kSelectAllSelects = true;
// A selection dragged across elements and typed over deletes only what it
// covers (it can take a table row's cells and leave the row empty).
constexpr bool kDragsAcrossElementsDeleteOnlyTheRange = true;

// Weights are relative, not percentages: with every entry on they add up to 76, so a click comes
// up 14 times in 76. Reordering, reweighting or switching entries changes the steps that a fixed
// seed produces. The names are matched exactly when a script is read, so renaming a key makes
// older scripts fail to parse.
const std::vector<StepKindInfo> kKinds = {
    {StepKind::kClick, "click", 14, true},
    {StepKind::kDrag, "drag", 3, kDragsAcrossElementsDeleteOnlyTheRange},
    {StepKind::kType, "type", 16, true},
    {StepKind::kEnter, "Return", 6, true},
    {StepKind::kBackspace, "BackSpace", 7, true},
    {StepKind::kDelete, "Delete", 4, kDeleteAtAnElementEndJoins},
    {StepKind::kTab, "Tab", 1, true},
    {StepKind::kShiftTab, "shift+Tab", 1, kShiftTabIsNoTab},
    {StepKind::kLeft, "Left", 3, true},
    {StepKind::kRight, "Right", 3, true},
    {StepKind::kUp, "Up", 2, kUpAndDownKeepTheCaret},
    {StepKind::kDown, "Down", 2, kUpAndDownKeepTheCaret},
    {StepKind::kHome, "Home", 2, true},
    {StepKind::kEnd, "End", 2, true},
    {StepKind::kSelectAll, "ctrl+a", 1, kSelectAllSelects},
    {StepKind::kUndo, "ctrl+z", 6, true},
    {StepKind::kRedo, "ctrl+y", 3, true},
};

// What typing picks from: letters and blanks most, then the characters
// whose saving needs references.
const char kPlain[] = "abcdefghijklmnopqrstuvwxyz      ";
// A hex escape swallows every hex digit after it, so a letter from a to f or a digit must not
// directly follow one here.
const char kSpecial[] = "\"\xE9\xE8\xFC&<";

// Control bytes are escaped too, so a line break in the text cannot split a step over two script
// lines.
std::string escaped(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where plain char is signed, a byte such as 0xE9 would be negative: it would fail the range
    // test below and print as more than two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      // Room for the backslash, the x, two digits and the terminating null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Undoes escaped. On failure the text may already hold the part decoded so far.
bool unescaped(const std::string& quoted, std::string& text) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  text.clear();
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash right before the closing quote escapes nothing.
    if (i + 2 >= quoted.size()) return false;
    const char escape = quoted[++i];
    if (escape != 'x') {
      text += escape;
      continue;
    }
    unsigned byte = 0;
    // Both digits must lie before the closing quote. In "\xE9", six characters with the quotes, i
    // is 2 at the x, the digits are at 3 and 4, and i + 3 = 5 is still inside.
    if (i + 3 >= quoted.size() || std::sscanf(quoted.substr(i + 1, 2).c_str(), "%2x", &byte) != 1) return false;
    text += static_cast<char>(byte);
    i += 2;
  }
  return true;
}

// A missing or half-written point fails: "3" converts one number, not two, and an empty word none.
bool point(const std::string& word, int32_t& x, int32_t& y) {
  return std::sscanf(word.c_str(), "%d,%d", &x, &y) == 2;
}

}  // namespace

const std::vector<StepKindInfo>& step_kinds() { return kKinds; }

// The table has an entry for each kind; the first entry is returned only for a value outside it.
const StepKindInfo& info_of(StepKind kind) {
  for (const StepKindInfo& info : kKinds)
    if (info.kind == kind) return info;
  return kKinds.front();
}

std::string step_line(const Step& step) {
  switch (step.kind) {
    case StepKind::kClick:
      return "click " + std::to_string(step.x) + "," + std::to_string(step.y);
    case StepKind::kDrag:
      return "drag " + std::to_string(step.x) + "," + std::to_string(step.y) + " " + std::to_string(step.x2) + "," +
             std::to_string(step.y2);
    case StepKind::kType:
      return "type " + escaped(step.text);
    default:
      return std::string("key ") + info_of(step.kind).name;
  }
}

bool parse_step_line(const std::string& line, Step& step, std::string& error) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  // Clears whatever the caller's step held, also when the line then proves bad.
  step = Step{};
  if (verb == "click" || verb == "drag") {
    std::string a, b;
    in >> a >> b;
    step.kind = verb == "click" ? StepKind::kClick : StepKind::kDrag;
    if (point(a, step.x, step.y) && (verb == "click" || point(b, step.x2, step.y2))) return true;
  } else if (verb == "type") {
    std::string rest;
    // Takes the rest of the line whole, since reading by words would lose the blanks inside the
    // typed text.
    std::getline(in, rest);
    rest.erase(0, rest.find_first_not_of(' '));
    step.kind = StepKind::kType;
    if (unescaped(rest, step.text)) return true;
  } else if (verb == "key") {
    std::string name;
    in >> name;
    for (const StepKindInfo& info : kKinds) {
      // Click, drag and type have their own verbs, so "key click" is refused although the table
      // holds that name.
      if (name != info.name || info.kind == StepKind::kClick || info.kind == StepKind::kDrag ||
          info.kind == StepKind::kType)
        continue;
      step.kind = info.kind;
      return true;
    }
  }
  error = "not a step: " + line;
  return false;
}

std::string script_text(const std::string& page, const std::vector<Step>& steps) {
  std::string out = "page " + page + "\n";
  for (const Step& step : steps) out += step_line(step) + "\n";
  return out;
}

// A page line may stand anywhere, and the last one wins. Reading stops at the first bad line,
// leaving the steps before it in the list.
bool parse_script(const std::string& text, std::string& page, std::vector<Step>& steps, std::string& error) {
  std::istringstream in(text);
  std::string line;
  page.clear();
  steps.clear();
  while (std::getline(in, line)) {
    // Lets a script with CRLF line ends be read as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("page ", 0) == 0) {
      page = line.substr(5);
      continue;
    }
    Step step;
    if (!parse_step_line(line, step, error)) return false;
    steps.push_back(step);
  }
  if (page.empty()) error = "the script names no page";
  return !page.empty();
}

Step random_step(std::mt19937& random, int32_t width, int32_t height) {
  int total = 0;
  for (const StepKindInfo& info : kKinds)
    if (info.on) total += info.weight;
  // Picks by weight: the number is walked down the enabled entries, less each weight passed. With
  // all on, 20 passes click (leaving 6) and drag (leaving 3), and 3 is below 16, so the step is
  // typing. The total must not be zero.
  int pick = static_cast<int>(random() % static_cast<unsigned>(total));
  Step step;
  for (const StepKindInfo& info : kKinds) {
    if (!info.on) continue;
    if (pick < info.weight) {
      step.kind = info.kind;
      break;
    }
    pick -= info.weight;
  }
  // The lower bound of 1 keeps the remainder defined for an empty pane; otherwise points run from
  // 0 to width - 1.
  auto x = [&] { return static_cast<int32_t>(random() % static_cast<unsigned>(std::max(width, 1))); };
  auto y = [&] { return static_cast<int32_t>(random() % static_cast<unsigned>(std::max(height, 1))); };
  switch (step.kind) {
    case StepKind::kClick:
      step.x = x();
      step.y = y();
      break;
    case StepKind::kDrag:
      step.x = x();
      step.y = y();
      step.x2 = x();
      step.y2 = y();
      break;
    case StepKind::kType: {
      const int n = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < n; ++i) {
        // The draw comes before the flag, so switching the flag does not shift the later draws of
        // a seed.
        const bool special = random() % 5 == 0 && kTypedQuotesAccentsAndMarkupCharactersSave;
        // The sizes less one leave out the terminating null, which must not be typed.
        step.text += special ? kSpecial[random() % (sizeof kSpecial - 1)] : kPlain[random() % (sizeof kPlain - 1)];
      }
      break;
    }
    default:
      break;
  }
  return step;
}

}  // namespace oracle
