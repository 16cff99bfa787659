// BuildRulesDialog: "Build Rules" (registry dialog 61, modal): what
// compiling a document type definition into a rules file needs: the
// document type name, public and system identifiers (109 to 111), an SGML
// declaration file (button 103, its path shown in label 104) and an
// element descriptions file (105, shown in 106), and three options (107,
// 112, 113).  Button 1 "Build Rules" is the default; the standard Cancel
// closes it.  Nothing in the editor opens it or reads its answers.
//
// The two buttons run the file choosers 72 and 73 modally: a chosen file's
// full path is kept and its label shows it shortened to 39 characters;
// cancelling drops the kept path and empties the label.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/toolkit/dialog_base.h"

class BuildRulesDialog : public DialogBase {
 public:
  static constexpr int32_t kDoctypeNameId = 109;
  static constexpr int32_t kPublicId = 110;
  static constexpr int32_t kSystemId = 111;
  static constexpr int32_t kDeclarationButtonId = 103;
  static constexpr int32_t kDeclarationLabelId = 104;
  static constexpr int32_t kDescriptionsButtonId = 105;
  static constexpr int32_t kDescriptionsLabelId = 106;
  static constexpr int32_t kSaveDescriptionsId = 107;
  static constexpr int32_t kReportAmbiguousId = 112;
  static constexpr int32_t kReportUnusedId = 113;
  static constexpr int32_t kBuildId = 1;
  static constexpr size_t kLabelWidth = 39;

  explicit BuildRulesDialog(win::HWND owner);

  // The report levels offered for a build, program-wide.
  static const char* const* reportLevelNames();

  const std::optional<std::string>& declarationPath() const { return declaration_; }
  const std::optional<std::string>& descriptionsPath() const { return descriptions_; }
  std::string doctypeName() { return itemText(kDoctypeNameId); }
  std::string publicId() { return itemText(kPublicId); }
  std::string systemId() { return itemText(kSystemId); }
  bool saveDescriptions() { return getItemValue(kSaveDescriptionsId) != 0; }
  bool reportAmbiguous() { return getItemValue(kReportAmbiguousId) != 0; }
  bool reportUnused() { return getItemValue(kReportUnusedId) != 0; }

  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  std::string itemText(int32_t id);
  // Runs the chooser; keeps its path (or drops it) and shows it.
  void choose(int chooser, int32_t label, std::optional<std::string>& kept);

  std::optional<std::string> declaration_;
  std::optional<std::string> descriptions_;
};

// Registers dialog 61's factory.
void register_build_rules_dialog();
