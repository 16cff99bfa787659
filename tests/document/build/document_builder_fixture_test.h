// Shared by the builder, loader and fragment tests: the product's HTML
// rules from the build's bin folder, quiet alerts that are recorded, and a
// compact dump of a built tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "document/tree/element_node.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_table.h"
#include "sgml/external_id_map.h"
#include "sgml/rules_registry.h"
#include "sgml/user_extensions.h"
#include "qv_test_paths.h"

namespace builder_test {

inline std::vector<std::string>& alerts() {
  static std::vector<std::string> lines;
  return lines;
}
inline std::vector<std::string>& progress() {
  static std::vector<std::string> texts;
  return texts;
}

inline void record_alert(const char* const* lines) {
  std::string all;
  for (int i = 0; lines && lines[i]; ++i) all += std::string(i ? "|" : "") + lines[i];
  alerts().push_back(all);
}
inline int record_question(const char* const* lines) {
  record_alert(lines);
  return 0;
}
inline void record_progress(const char* text) { progress().push_back(text); }

inline std::string all_alerts() {
  std::string all;
  for (const std::string& line : alerts()) all += line + "\n";
  return all;
}

inline std::string bin_dir() { return std::string(QV_BINARY_DIR) + "/bin"; }

// A whole file's bytes ("" when it cannot be read).
inline std::string read_file(const std::string& path) {
  std::string text;
  readWholeFile(path.c_str(), text);
  return text;
}

// Points the rules registry at the build's rules and records alerts.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Configured for every test: an earlier test of the same program may
    // have ended with the configuration reset or changed.
    const bool configured = [] {
      setenv("NVDIR", bin_dir().c_str(), 1);
      reset_configuration();
      std::string program = bin_dir() + "/qvapp4";
      char* argv[] = {program.data(), nullptr};
      int argc = 1;
      if (init_configuration("qvapp4", argc, argv) != 0) return false;
      setrc("extid_map", (bin_dir() + "/extid.map").c_str());
      setrc("rules_path", bin_dir().c_str());
      return true;
    }();
    ASSERT_TRUE(configured);
    reset_failure_state();
    // Extensions declared by tests stay in memory: no ".ux" file is written.
    user_extension_services().displayOptionsPath = [](const CompiledRules&) { return std::string(); };
    alerts().clear();
    progress().clear();
    app_services().show_error_alert = record_alert;
    app_services().ask_continue = record_question;
    app_services().report_import_progress = record_progress;
    rules_registry().setRulesPath(bin_dir().c_str());
    if (!external_id_map().loaded()) {
      std::string path = bin_dir() + "/extid.map";
      std::string map;
      readWholeFile(path.c_str(), map);
      external_id_map().loadText(map, path);
    }
    alerts().clear();
  }
  void TearDown() override { reset_failure_state(); }
};

// Name of an element id in the target's rules.
inline std::string element_name_of(BuildTarget& target, int id) {
  CompiledRules* rules = target.compiledRules();
  const char* name = rules ? rules->elementRules().elementName(id) : nullptr;
  return name ? name : "?" + std::to_string(id);
}

// Elements as <NAME a="v">...</NAME>, comments <!--...-->, processing
// instructions <?name:text>, character references &#N;, entity
// references &name;, marked sections <![status[...]]>; text as it is.
inline void dump_node(BuildTarget& target, DocNode* node, std::string& out) {
  const char* text = node->hasText() ? static_cast<TextNode*>(node)->text().data() : "";
  uint32_t length = node->hasText() ? node->length() : 0;
  auto content = [&] {
    DocNode* child = node->firstChild();
    for (uint32_t i = 0; i < length; ++i) {
      if (text[i] != '\0') {
        out += text[i];
        continue;
      }
      if (child && child->index() == i) {
        dump_node(target, child, out);
        child = child->next();
      } else {
        out += "{NUL}";
      }
    }
  };
  switch (node->nodeKind()) {
    case NodeKind::PlainElement:
    case NodeKind::Element: {
      std::string name = element_name_of(target, node->elementId());
      out += "<" + name;
      if (node->nodeKind() == NodeKind::Element && target.compiledRules()) {
        BuilderAttributeRules rules(target.compiledRules()->elementRules());
        std::string attrs = static_cast<ElementNode*>(node)->attributesText(rules);
        if (!attrs.empty()) out += " " + attrs;
      }
      out += ">";
      content();
      out += "</" + name + ">";
      return;
    }
    case NodeKind::Comment:
      out += "<!--";
      content();
      out += "-->";
      return;
    case NodeKind::ProcessingInstruction: {
      const char* name = static_cast<ProcessingInstructionNode*>(node)->name();
      out += std::string("<?") + (name ? name : "") + ":";
      content();
      out += ">";
      return;
    }
    case NodeKind::CharRef:
      out += "&#" + std::to_string(static_cast<CharRefNode*>(node)->code()) + ";";
      return;
    case NodeKind::EntityRef: {
      const char* name = target.generalEntities().nameAt(static_cast<EntityRefNode*>(node)->entityId());
      out += std::string("&") + (name ? name : "?") + ";";
      return;
    }
    case NodeKind::MarkedSection:
      out += "<![" + static_cast<MarkedSectionNode*>(node)->declaredStatusText() + "[";
      content();
      out += "]]>";
      return;
    default: content(); return;
  }
}

inline std::string dump(BuildTarget& target) {
  std::string out;
  dump_node(target, target.rootNode(), out);
  return out;
}

// Parses with the builder (or a subclass) from a memory stream; answers
// whether it succeeded (a raised cancel failure is settled).
template <class Builder>
bool parse_stream(Builder& builder, BuildTarget& target, const std::string& text) {
  MemoryStream stream(static_cast<uint32_t>(text.size() + 1));
  if (!text.empty()) stream.putArray(text.data(), static_cast<uint32_t>(text.size()));
  stream.rewind();
  bool ok = false;
  catch_frame([&] { ok = builder.parseStream(target, stream); }, [] { set_pending_failure(nullptr); });
  return ok;
}

template <class Builder>
bool parse_text(Builder& builder, BuildTarget& target, const std::string& text) {
  bool ok = false;
  catch_frame([&] { ok = builder.parseText(target, text.data(), static_cast<int32_t>(text.size())); },
              [] { set_pending_failure(nullptr); });
  return ok;
}

}  // namespace builder_test
