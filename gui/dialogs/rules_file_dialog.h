// RulesFileDialog: "Rules File" (registry dialog 18, modeless), shown when
// an import found no rules: label 171 says why, field 173 takes a rules
// file name and button 174 "Import" loads the rules from it.  When they
// load, the name stays as the rules file of the next import and import
// (188) is issued with the "Import" chooser (registry dialog 5, whose last
// file is imported again) as pointer argument; when they do not, the title
// says so and the dialog stays open.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class CompiledRules;

// The rules file name given for the next import (empty for none); the
// import command reads it.
const std::string& import_rules_file_name();
void set_import_rules_file_name(const char* name);

class RulesFileDialog : public DialogBase {
 public:
  static constexpr int32_t kMessageId = 171;
  static constexpr int32_t kPromptId = 172;
  static constexpr int32_t kFieldId = 173;
  static constexpr int32_t kImportId = 174;

  explicit RulesFileDialog(win::HWND owner);

  void setMessage(const char* text) { setItemText(kMessageId, text); }
  void setRulesFileName(const char* text) { setItemText(kFieldId, text); }
  const char* rulesFileName();
  CompiledRules* loadedRules() const { return rules_; }

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  CompiledRules* rules_ = nullptr;
};
