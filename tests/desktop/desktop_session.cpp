/*
 * Runs a program on a private X server and lets a test send it input, look at the screen and wait
 * for a state. The constructor makes a temporary folder, starts Xvfb, learns its display number
 * through a pipe, connects screen_ and, if asked, starts the window manager; only then is ready_
 * set, and start() refuses to run without it. Input goes straight to screen_, while the methods
 * that look for ink or colours work on a fresh grab. The waits poll through wait_until(). The
 * destructor reports a failed test first, then takes everything down in the reverse order of
 * starting.
 */
#include "desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "qv_test_paths.h"

namespace desktop {
namespace fs = std::filesystem;
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 900;

std::string program_path(const char* program) { return std::string(QV_BINARY_DIR) + "/bin/" + program; }

// mkdtemp replaces the X's in the string itself, so the pattern becomes the folder's real path. An
// empty result means failure, which the constructor checks. The runtime folder is closed to other
// users, as XDG_RUNTIME_DIR is expected to be.
std::string make_folder() {
  std::string pattern = (fs::temp_directory_path() / "qv_desktop_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  for (const char* sub : {"home", "config", "data", "cache", "runtime", "tmp", "cwd", "files"})
    fs::create_directories(fs::path(pattern) / sub);
  ::chmod((pattern + "/runtime").c_str(), 0700);
  return pattern;
}

// The display number Xvfb writes to the descriptor once it takes clients.
std::string read_display_number(int descriptor, std::chrono::milliseconds timeout) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd wanted{descriptor, POLLIN, 0};
    // A poll that times out or is interrupted goes back to the top, where the deadline decides
    // whether to go on.
    if (::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    // A count of 0 means that no process holds the write end any more, so an Xvfb that dies early
    // ends the wait at once. This works because start_server() closes its own copy of that end
    // before reading.
    if (count <= 0) return {};
    text.append(buffer, static_cast<size_t>(count));
  }
  return text.substr(0, text.find('\n'));
}

// Expects well-formed UTF-8. The lead byte gives the length, and the mask keeps its payload bits:
// for C3 A9 the length is 2, C3 & 1F is 3, and 3 << 6 | 29 gives E9, the letter é.
std::u32string decode_utf8(const std::string& text) {
  std::u32string result;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
    char32_t code = length == 1 ? byte : byte & (0x3f >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3f);
    result.push_back(code);
    i += static_cast<size_t>(length);
  }
  return result;
}

// xdotool's short names of the modifiers, as X names them.
std::string key_name(const std::string& name) {
  if (name == "ctrl" || name == "control") return "Control_L";
  if (name == "shift") return "Shift_L";
  if (name == "alt") return "Alt_L";
  if (name == "super") return "Super_L";
  if (name == "meta") return "Meta_L";
  return name;
}

// Empty parts are dropped, so doubled spaces in the text given to key() do not make an empty
// combination.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Darker than mid grey: a letter's pixel rather than a background's.
bool is_ink(QRgb colour) { return qRed(colour) + qGreen(colour) + qBlue(colour) < 3 * 128; }

std::string tail(const std::string& text, size_t most) {
  return text.size() <= most ? text : "..." + text.substr(text.size() - most);
}

// googletest has no current test outside a running one; "session" then stands in, so grab() still
// gets a usable file name. Slashes are replaced because they would name folders in that path.
std::string test_name() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "session";
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests' names hold slashes
  return name;
}

class DesktopPrograms : public testing::Environment {
 public:
  // A skip in a global environment's SetUp applies to the whole run, so the tests are skipped
  // instead of each failing for want of a server.
  void SetUp() override {
    std::string missing = missing_desktop_programs();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
};

// The variable exists for its initialiser, which registers the environment before main() runs.
// googletest owns the object and deletes it.
[[maybe_unused]] testing::Environment* const desktop_programs =
    testing::AddGlobalTestEnvironment(new DesktopPrograms);

}  // namespace

std::string missing_desktop_programs() {
  std::string missing;
  for (const char* program : {"Xvfb", "openbox"})
    if (find_in_path(program).empty()) missing += std::string(missing.empty() ? "" : ", ") + program;
  if (missing.empty()) return {};
  return "the desktop tests need " + missing + " (scripts/install-deps installs them)";
}

// A failure is reported to the test but the object is still built, with ready_ false. Methods that
// need the screen check ready_ or go through one that does, and then answer with an empty or zero
// result.
DesktopSession::DesktopSession(Options options) : options_(options) {
  folder_ = make_folder();
  if (folder_.empty()) {
    ADD_FAILURE() << "cannot make the session's temporary folder";
    return;
  }
  if (!start_server()) return;
  if (options_.window_manager && !start_window_manager()) return;
  ready_ = true;
}

DesktopSession::~DesktopSession() {
  // This has to come first: the report grabs the screen and asks whether the program still runs,
  // and both need the session alive. The clients and the test's own connection then go before the
  // server they use.
  if (testing::Test::HasFailure()) report_failure();
  program_.stop();
  window_manager_.stop();
  screen_.close();
  server_.stop();
  if (folder_.empty()) return;
  if (std::getenv("QV_DESKTOP_KEEP")) {
    std::printf("desktop session kept in %s\n", folder_.c_str());
    return;
  }
  // The overload with an error code keeps a file that cannot be removed from throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

bool DesktopSession::start_server() {
  std::string xvfb = find_in_path("Xvfb");
  if (xvfb.empty()) {
    ADD_FAILURE() << missing_desktop_programs();
    return false;
  }
  int ends[2];
  // Both ends start as close-on-exec, and the flag is then cleared on the write end alone, so Xvfb
  // does not inherit the read end.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make a pipe for Xvfb";
    return false;
  }
  ::fcntl(ends[1], F_SETFD, 0);  // Xvfb inherits the end it writes the display to
  std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
  // With -displayfd Xvfb picks a free display itself, so sessions running side by side do not
  // collide. -noreset keeps the server from resetting when its last client disconnects.
  bool started = server_.start({.arguments = {xvfb, "-displayfd", std::to_string(ends[1]), "-screen", "0", size,
                                              "-nolisten", "tcp", "-noreset"},
                                .log = folder_ + "/xvfb.log"});
  ::close(ends[1]);
  std::string number = started ? read_display_number(ends[0], kWaitTimeout) : "";
  ::close(ends[0]);
  // An empty number covers a failed spawn, an Xvfb that ended early and a timeout alike; error(),
  // ending() and the log tell them apart.
  if (number.empty()) {
    ADD_FAILURE() << "Xvfb did not start: " << server_.error() << server_.ending() << "\n"
                  << read_file(folder_ + "/xvfb.log");
    return false;
  }
  display_name_ = ":" + number;
  if (!screen_.open(display_name_)) {
    ADD_FAILURE() << screen_.error();
    return false;
  }
  return true;
}

bool DesktopSession::start_window_manager() {
  std::string openbox = find_in_path("openbox");
  if (openbox.empty()) {
    ADD_FAILURE() << missing_desktop_programs();
    return false;
  }
  // The result is not needed here: after a failed start running() is false, so the wait below ends
  // on its first check and error() supplies the reason.
  window_manager_.start({.arguments = {openbox},
                         .variables = user_variables(),
                         .folder = folder_ + "/cwd",
                         .log = folder_ + "/openbox.log"});
  // The wait also ends when openbox dies, so that a crash does not cost the full timeout. That is
  // why running() is asked once more afterwards.
  if (wait_until([&] { return screen_.window_manager_running() || !window_manager_.running(); }) &&
      window_manager_.running())
    return true;
  ADD_FAILURE() << "openbox did not take the screen (" << window_manager_.error() << window_manager_.ending()
                << ")\n"
                << read_file(folder_ + "/openbox.log");
  return false;
}

// Needs display_name_, so start_server() must have succeeded before. These entries replace the
// test's own variables of the same names; WAYLAND_DISPLAY is set to an empty value, not removed.
std::vector<std::string> DesktopSession::user_variables() const {
  return {"DISPLAY=" + display_name_,
          "HOME=" + folder_ + "/home",
          "XDG_CONFIG_HOME=" + folder_ + "/config",
          "XDG_DATA_HOME=" + folder_ + "/data",
          "XDG_CACHE_HOME=" + folder_ + "/cache",
          "XDG_RUNTIME_DIR=" + folder_ + "/runtime",
          "TMPDIR=" + folder_ + "/tmp",
          "QT_QPA_PLATFORM=xcb",
          "WAYLAND_DISPLAY="};
}

// The name may hold subfolders, which are made as needed. The stream is a temporary, so the file
// is written out and closed before the path is returned to be opened by the program.
std::string DesktopSession::write_file(const std::string& name, const std::string& text) {
  std::string path = folder_ + "/files/" + name;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A file that cannot be opened reads as empty text, which lets wait_file_contains() poll for a
// file that is yet to be made.
std::string DesktopSession::read_file(const std::string& path) const {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Returns as soon as the program is spawned, without waiting for a window. A second call ends the
// program started before, because ChildProcess::start() stops its old child first.
void DesktopSession::start(const std::vector<std::string>& arguments) {
  if (!ready_) {
    ADD_FAILURE() << "the session has no X server to start the program on";
    return;
  }
  std::vector<std::string> command = {program_path(options_.program)};
  command.insert(command.end(), arguments.begin(), arguments.end());
  if (!program_.start({.arguments = command,
                       .variables = user_variables(),
                       .folder = folder_ + "/cwd",
                       .log = folder_ + "/program.log"}))
    ADD_FAILURE() << "cannot start the program: " << program_.error();
}

bool DesktopSession::program_running() { return program_.running(); }

std::string DesktopSession::program_log() const { return read_file(folder_ + "/program.log"); }

std::vector<XID> DesktopSession::windows() { return ready_ ? screen_.top_levels() : std::vector<XID>{}; }

std::string DesktopSession::title(XID window) { return screen_.title(window); }

XID DesktopSession::find_window(const std::string& title_pattern) {
  std::regex pattern(title_pattern);
  for (XID window : windows())
    if (std::regex_search(title(window), pattern)) return window;
  return 0;
}

XID DesktopSession::wait_window(const std::string& title_pattern, std::chrono::milliseconds timeout) {
  XID found = 0;
  // The id is stored inside the condition, so the window returned is the very one that matched. A
  // program that has ended stops the wait early, and the message below then says how it ended.
  wait_until([&] { return (found = find_window(title_pattern)) != 0 || !program_.running(); }, timeout);
  if (found) return found;
  std::ostringstream shown;
  for (XID window : windows()) {
    Rect r = geometry(window);
    shown << "\n  \"" << title(window) << "\" " << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
  }
  ADD_FAILURE() << "no window titled /" << title_pattern << "/"
                << (program_.running() ? "" : " (the program " + program_.ending() + ")")
                << "; the windows shown:" << shown.str();
  return 0;
}

bool DesktopSession::wait_window_gone(const std::string& title_pattern, std::chrono::milliseconds timeout) {
  return wait_until([&] { return find_window(title_pattern) == 0; }, timeout);
}

Rect DesktopSession::wait_popup(std::chrono::milliseconds timeout) {
  // Drawn, not just shown: a popup takes the keyboard as it is shown, and
  // keys sent before go elsewhere.
  Rect area;
  // The area is measured anew at each poll, so the answer is where the last popup in the list
  // stood when ink was first seen in it.
  auto drawn = [&] {
    std::vector<XID> popups = screen_.popups();
    area = popups.empty() ? Rect{} : geometry(popups.back());
    return area.width > 0 && !ink_lines(area).empty();
  };
  if (ready_ && wait_until(drawn, timeout)) return area;
  ADD_FAILURE() << "no menu or list popped up";
  return {};
}

bool DesktopSession::wait_popups_gone(std::chrono::milliseconds timeout) {
  return ready_ && wait_until([&] { return screen_.popups().empty(); }, timeout);
}

Rect DesktopSession::geometry(XID window) { return screen_.geometry(window); }

std::string DesktopSession::focused_window_title() {
  XID window = screen_.focused_top_level();
  return window ? title(window) : "";
}

void DesktopSession::move(int x, int y) { screen_.move(x, y); }

void DesktopSession::click(int x, int y, int button) {
  screen_.move(x, y);
  screen_.button(button, true);
  screen_.button(button, false);
  screen_.wait_pointer_thawed();
}

void DesktopSession::double_click(int x, int y) {
  // Both clicks sent before waiting, so that a frozen pointer does not
  // part them into two single clicks.
  screen_.move(x, y);
  for (int i = 0; i < 2; ++i) {
    screen_.button(1, true);
    screen_.button(1, false);
  }
  screen_.wait_pointer_thawed();
}

void DesktopSession::drag(int x1, int y1, int x2, int y2) {
  screen_.move(x1, y1);
  screen_.button(1, true);
  // Steps on the way, so that the program sees a drag start and go.
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing makes the last step land exactly on the end point. From 100 to
    // 180 the steps are 110, 120 and so on to 180; from 0 to 4 they are 0, 1, 1, 2, 2, 3, 3, 4.
    screen_.move(x1 + (x2 - x1) * step / kSteps, y1 + (y2 - y1) * step / kSteps);
    std::this_thread::sleep_for(5ms);
  }
  screen_.button(1, false);
  screen_.wait_pointer_thawed();
}

void DesktopSession::wheel(int x, int y, int clicks) {
  screen_.move(x, y);
  // X reports the wheel as buttons: 4 is up and 5 is down. So -3 sends three clicks of button 4,
  // and 0 only moves the pointer.
  int button = clicks > 0 ? 5 : 4;
  for (int i = 0; i < std::abs(clicks); ++i) {
    screen_.button(button, true);
    screen_.button(button, false);
  }
  screen_.wait_pointer_thawed();
}

// Keys of a combination go down in order and come up in reverse, so "ctrl+s" releases s while
// Control_L is still held.
void DesktopSession::key(const std::string& keys) {
  for (const std::string& combination : split(keys, ' ')) {
    std::vector<std::string> names = split(combination, '+');
    size_t pressed = 0;
    for (; pressed < names.size(); ++pressed)
      if (!screen_.key(key_name(names[pressed]), true)) break;
    // An unknown name ends the presses, but the keys already down are still released below;
    // otherwise a modifier would stay held and change the keys that follow. The remaining
    // combinations are still sent.
    if (pressed < names.size()) ADD_FAILURE() << "unknown key \"" << names[pressed] << "\" in \"" << keys << "\"";
    while (pressed > 0) screen_.key(key_name(names[--pressed]), false);
  }
}

void DesktopSession::type(const std::string& text) {
  for (char32_t character : decode_utf8(text)) screen_.type(character);
}

uint32_t DesktopSession::pixel(int x, int y) { return ready_ ? screen_.pixel(x, y) : 0; }

bool DesktopSession::find_pixel(const Rect& area, const std::function<bool(uint32_t)>& test, int* x, int* y) {
  if (!ready_) return false;
  // One grab serves the whole search, so the pixels tested are of the same moment. The copy counts
  // from 0, hence area.x and area.y are added back; *x and *y are written only when a point is
  // found.
  QImage picture = screen_.grab().copy(area.x, area.y, area.width, area.height);
  for (int row = 0; row < picture.height(); ++row)
    for (int column = 0; column < picture.width(); ++column)
      if (test(picture.pixel(column, row) & 0xffffff)) {
        *x = area.x + column;
        *y = area.y + row;
        return true;
      }
  return false;
}

std::vector<Rect> DesktopSession::ink_lines(const Rect& area) {
  std::vector<Rect> lines;
  if (!ready_) return lines;
  QImage picture = screen_.grab().copy(area.x, area.y, area.width, area.height);
  for (int row = 0; row < picture.height(); ++row) {
    int left = -1, right = -1;
    for (int column = 0; column < picture.width(); ++column) {
      if (!is_ink(picture.pixel(column, row))) continue;
      if (left < 0) left = column;
      right = column;
    }
    if (left < 0) continue;
    // The row joins if it lies directly under the last line, so a single row without ink parts two
    // lines. Say area.x is 50: ink at columns 10 to 20 of screen row 105 gives x 60, width 11;
    // columns 8 to 15 of row 106 join it, giving x 58, width 13, height 2.
    bool joins = !lines.empty() && lines.back().y + lines.back().height == area.y + row;
    if (!joins) {
      lines.push_back({area.x + left, area.y + row, right - left + 1, 1});
      continue;
    }
    Rect& line = lines.back();
    // The right edge must be worked out before line.x moves, because it is derived from the old x
    // and width.
    int line_right = std::max(line.x + line.width, area.x + right + 1);
    line.x = std::min(line.x, area.x + left);
    line.width = line_right - line.x;
    line.height += 1;
  }
  return lines;
}

std::vector<Rect> DesktopSession::ink_words(const Rect& line, int gap) {
  std::vector<Rect> words;
  if (!ready_) return words;
  QImage picture = screen_.grab().copy(line.x, line.y, line.width, line.height);
  int blank = 0;
  for (int column = 0; column < picture.width(); ++column) {
    bool ink = false;
    for (int row = 0; row < picture.height() && !ink; ++row) ink = is_ink(picture.pixel(column, row));
    if (!ink) {
      ++blank;
      continue;
    }
    // Exactly `gap` blank columns still join: with a gap of 3, three blanks continue the word and
    // four begin another. A new word starts with width 0 and gets its real width on the next line;
    // its height is that of the whole line.
    if (words.empty() || blank > gap) words.push_back({line.x + column, line.y, 0, line.height});
    words.back().width = line.x + column + 1 - words.back().x;
    blank = 0;
  }
  return words;
}

Rect DesktopSession::white_field(int x, int y) { return ready_ ? white_field_in(screen_.grab(), x, y) : Rect{}; }

// Measures only along the row and the column through the point, so a letter lying on either cuts
// the field short there. The check for a valid position stops the walk at the picture's edge.
// White at columns 20 to 79 gives left 20 and width 60.
Rect white_field_in(const QImage& picture, int x, int y) {
  auto white = [&](int px, int py) {
    return picture.valid(px, py) && (picture.pixel(px, py) & 0xffffff) == 0xffffff;
  };
  if (!white(x, y)) return {};
  int left = x, right = x, top = y, bottom = y;
  while (white(left - 1, y)) --left;
  while (white(right + 1, y)) ++right;
  while (white(x, top - 1)) --top;
  while (white(x, bottom + 1)) ++bottom;
  return {left, top, right - left + 1, bottom - top + 1};
}

// Pictures go outside the session's folder, so they outlast its removal. The same test and name
// write to the same path again.
std::string DesktopSession::grab(const std::string& name) {
  fs::path pictures = fs::temp_directory_path() / "qvapp4-test-pictures" / "desktop";
  std::error_code ignored;
  fs::create_directories(pictures, ignored);
  std::string path = (pictures / (test_name() + "-" + name + ".png")).string();
  if (!ready_ || !screen_.grab().save(QString::fromStdString(path), "PNG")) return {};
  return path;
}

bool DesktopSession::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition is tried before the clock, so it is checked at least once and a success on the
    // last try counts even past the deadline. A condition that itself blocks is not interrupted.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool DesktopSession::wait_file_contains(const std::string& path, const std::string& text,
                                        std::chrono::milliseconds timeout) {
  if (wait_until([&] { return read_file(path).find(text) != std::string::npos; }, timeout)) return true;
  // The file is read again for the message, so the text shown may be newer than what the last
  // check saw. Only its last 4000 bytes are shown.
  ADD_FAILURE() << path << " does not hold \"" << text << "\"; it holds:\n" << tail(read_file(path), 4000);
  return false;
}

// Also works for a session that never became ready: grab() then answers with an empty path and the
// part about the screen is left out.
void DesktopSession::report_failure() {
  std::string picture = grab("failure");
  std::printf("desktop session (display %s, folder %s)%s%s\n", display_name_.c_str(), folder_.c_str(),
              picture.empty() ? "" : "; the screen: ", picture.c_str());
  // running() must be asked first, since it is what collects the status and fills ending(). A
  // program that was never started has an empty ending and gets no line.
  if (!program_.running() && !program_.ending().empty())
    std::printf("the program %s\n", program_.ending().c_str());
  std::printf("program.log:\n%s\n", tail(program_log(), 20000).c_str());
}

}  // namespace desktop
