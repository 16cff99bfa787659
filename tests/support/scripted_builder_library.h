// A builder library for tests: the link dialogs answer what the test
// scripted and record what they were called with; the URL dialog makes
// the scripted call-backs in order (confirmed when the last one answered
// 0) and records what it was given and what the call-backs answered; the inspector, panels
// and about box do nothing.  ScopedBuilderLibrary installs one as the
// program's library for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "gui/builder/builder_library.h"

class ScriptedBuilderLibrary : public BuilderLibrary {
 public:
  // What a link dialog answers and writes back.
  struct LinkNameScript {
    int answer = kLinkNameCancelled;
    std::string name;
    int index = -1;
  };
  struct LinkTargetScript {
    int answer = kLinkTargetCancelled;
    int documentIndex = 0;
    std::string name;
  };
  // What a link dialog received.
  struct LinkNameCall {
    std::vector<std::string> anchorNames;
    std::string name;
    bool unnamedAnchor = false;
  };
  struct LinkTargetCall {
    std::vector<std::string> documentTitles;
    int documentIndex = -1;
    std::string name;
    // The call-back's answer for each document, asked in order.
    std::vector<std::vector<std::string>> anchorNamesByDocument;
  };

  // One call-back of the URL dialog: the kind and the field's text.
  struct UrlStep {
    int kind;
    std::string text;
  };
  struct UrlCall {
    std::string url;
    std::string target;
    bool image = false;
    std::vector<int> answers;
  };
  std::vector<UrlStep> urlSteps;
  std::vector<UrlCall> urlCalls;
  // What set_url_dialog_text put into the URL field.
  std::vector<std::string> urlTexts;

  int urlDialog(win::HWND, const char* url, const char* target, bool image, UrlDialogCallback callback) override {
    UrlCall call{url ? url : "", target ? target : "", image, {}};
    int last = 1;
    for (const UrlStep& step : urlSteps) call.answers.push_back(last = callback(step.kind, step.text.c_str(), {}));
    urlCalls.push_back(std::move(call));
    return !urlSteps.empty() && last == 0;
  }
  void setUrlDialogText(const char* text) override { urlTexts.emplace_back(text ? text : ""); }

  LinkNameScript linkName;
  LinkTargetScript linkTarget;
  std::vector<LinkNameCall> linkNameCalls;
  std::vector<LinkTargetCall> linkTargetCalls;

  int linkNameDialog(const std::vector<std::string>& anchorNames, std::string& name, int& index,
                     bool unnamedAnchor) override {
    linkNameCalls.push_back({anchorNames, name, unnamedAnchor});
    name = linkName.name;
    index = linkName.index;
    return linkName.answer;
  }

  int linkTargetDialog(const std::vector<std::string>& documentTitles, int& documentIndex, std::string& name,
                       const AnchorNamesAt& anchorNamesAt) override {
    LinkTargetCall call{documentTitles, documentIndex, name, {}};
    for (int i = 0; i < static_cast<int>(documentTitles.size()); ++i)
      call.anchorNamesByDocument.push_back(anchorNamesAt ? anchorNamesAt(i) : std::vector<std::string>());
    linkTargetCalls.push_back(std::move(call));
    documentIndex = linkTarget.documentIndex;
    name = linkTarget.name;
    return linkTarget.answer;
  }

  win::HWND createInspector(win::HWND, AncestorChosenCallback, AttributeChangedCallback) override { return {}; }
  void showInspector() override {}
  void beginFill() override {}
  void setAncestors(const char* const*, int) override {}
  void addFreeRow(const char*, const char*, bool, const char*) override {}
  void addChosenRow(const char*, const char*, bool, const char*, ValueChooser) override {}
  void addFixedSetRow(const char*, const char*, bool, const char*, const char* const*, int) override {}
  void endFill() override {}
  win::HWND createPanel(win::HWND, int) override { return {}; }
  void showPanel(int) override {}
  void hidePanel(int) override {}
  void setPanelData(int, const void*) override {}
  void showAbout(const char*, const char*) override {}
};

class ScopedBuilderLibrary {
 public:
  explicit ScopedBuilderLibrary(BuilderLibrary& library) : before_(install_builder_library(&library)) {}
  ~ScopedBuilderLibrary() { install_builder_library(before_); }
  ScopedBuilderLibrary(const ScopedBuilderLibrary&) = delete;
  ScopedBuilderLibrary& operator=(const ScopedBuilderLibrary&) = delete;

 private:
  BuilderLibrary* before_;
};
