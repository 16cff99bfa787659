/*
 * Starts programs and keeps track of their ends in two process-wide lists. A child enters
 * started() when spawned, moves to ended() once waitpid reports it, and leaves that when it is
 * asked about. Both starting and asking reap first, so the answer reflects that moment. The lists
 * have no lock, so the calls belong on one thread.
 */
#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>

extern char** environ;

namespace win {

namespace {

std::vector<pid_t>& started() {
  static std::vector<pid_t> children;
  return children;
}

// The ended children not yet asked about, with whether they succeeded.
std::map<pid_t, bool>& ended() {
  static std::map<pid_t, bool> children;
  return children;
}

}  // namespace

int reap_started_children() {
  std::vector<pid_t>& children = started();
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](pid_t child) {
                                  int status = 0;
                                  // With WNOHANG, 0 means still running. An error answer (-1) also
                                  // takes the child off the list, recorded as failed, so it is not
                                  // waited for again.
                                  pid_t answer = waitpid(child, &status, WNOHANG);
                                  if (answer == 0) return false;
                                  // Kept for a question that may never come: a few suffice.
                                  if (ended().size() >= 64) ended().erase(ended().begin());
                                  ended()[child] = answer == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                                  return true;
                                }),
                 children.end());
  return static_cast<int>(children.size());
}

ChildState started_child_state(pid_t child) {
  reap_started_children();
  if (auto it = ended().find(child); it != ended().end()) {
    bool succeeded = it->second;
    ended().erase(it);
    return succeeded ? ChildState::Succeeded : ChildState::Failed;
  }
  const std::vector<pid_t>& children = started();
  return std::find(children.begin(), children.end(), child) != children.end() ? ChildState::Running
                                                                              : ChildState::Unknown;
}

pid_t spawn_program(const std::vector<std::string>& argv) {
  reap_started_children();
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> vector;
  vector.reserve(argv.size() + 1);
  // posix_spawnp wants char* pointers; these point into argv's strings, which outlive the call.
  for (const std::string& word : argv) vector.push_back(const_cast<char*>(word.c_str()));
  vector.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawnp(&child, vector[0], nullptr, nullptr, vector.data(), environ) != 0) return -1;
  started().push_back(child);
  return child;
}

// For example, a "b c"d gives the words a and b cd. A pair of quotes with nothing inside gives an
// empty word, since a quote already begins one. An unclosed quote runs to the end, and null gives
// no words.
std::vector<std::string> split_program_words(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      in_word = true;
      continue;
    }
    if (!quoted && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    word.push_back(*p);
    in_word = true;
  }
  if (in_word) words.push_back(word);
  return words;
}

pid_t open_with_desktop(const std::string& file) { return spawn_program({"xdg-open", file}); }

}  // namespace win
