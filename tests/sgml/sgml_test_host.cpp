/*
 * Resets the shared parser and swaps the error filter and the alert services for recorders for as
 * long as a host object lives. The hooks are plain function pointers, so the static recorders find
 * the object through `current`, which allows one live host at a time. The destructor checks the
 * input's integrity before freeing the stack, then puts back the default hooks and the saved
 * services.
 */
#include "tests/sgml/sgml_test_host.h"

#include <fstream>

#include <gtest/gtest.h>

SgmlTestHost* SgmlTestHost::current = nullptr;

SgmlTestHost::SgmlTestHost(bool strict, int answer) : filterAnswer(answer), saved_(app_services()) {
  current = this;
  // The parser gets a pointer into a stored text, and growth would move the strings; the reserve
  // keeps the first 64 in place.
  texts_.reserve(64);
  SgmlParser& p = parser();
  p.quietDiagnostics = false;
  p.lenientCommentEnd = false;
  p.setParseOptions(strict, false, 1, 2, true);
  p.sgmlReset();
  p.freeInputStack();
  parser_hooks().import.filterError = &SgmlTestHost::filter;
  app_services().show_error_alert = &SgmlTestHost::errorAlert;
  app_services().ask_continue = &SgmlTestHost::askContinue;
}

SgmlTestHost::~SgmlTestHost() {
  SgmlParser& p = parser();
  EXPECT_TRUE(p.checkInputIntegrity());
  p.freeInputStack();
  p.closeAllEntities();
  p.quietDiagnostics = false;
  p.lenientCommentEnd = false;
  installDefaultHooks();
  app_services() = saved_;
  current = nullptr;
}

void SgmlTestHost::input(const std::string& text) {
  texts_.push_back(text);
  parser().startDocumentInput(texts_.back().data(), texts_.back().size());
}

std::vector<int> SgmlTestHost::drain() {
  std::vector<int> out;
  // The bound ends the loop when end of input never comes.
  for (int guard = 0; guard < 100000; ++guard) {
    int c = parser().nextChar();
    out.push_back(c);
    if (c == kEndOfInput) break;
  }
  return out;
}

int SgmlTestHost::filter(int error) {
  current->errors.push_back(error);
  return current->filterAnswer;
}

namespace {
std::vector<std::string> copyLines(const char* const* lines) {
  std::vector<std::string> out;
  for (int i = 0; lines && lines[i]; ++i) out.emplace_back(lines[i]);
  return out;
}
}  // namespace

void SgmlTestHost::errorAlert(const char* const* lines) { current->alerts.push_back(copyLines(lines)); }

int SgmlTestHost::askContinue(const char* const* lines) {
  current->questions.push_back(copyLines(lines));
  return current->continueAnswer;
}

std::string installedFile(const char* path) {
  std::ifstream file(path);
  return file ? std::string(path) : std::string();
}
