/*
 * Reaches a separate editor program over DDE, or starts it through the outside-program services.
 * Service and topic names come from the settings, with built-in names when a setting is absent or
 * empty. Each DDE call opens its own conversation and keeps no state afterwards.
 */
#include "app/links/map_editor_link.h"

#include <memory>

#include "app/links/dde_conversation.h"
#include "app/links/dde_server.h"
#include "app/settings/app_settings.h"
#include "commands/html/outside_program_services.h"
#include "platform/dde/ddeml.h"

namespace {

namespace dde = win::dde;

// How long a running editor has to acknowledge a file.
constexpr int kPokeTimeoutMs = 5000;

std::string setting_text(const SettingText& text, const char* fallback) {
  return text && !text->empty() ? *text : std::string(fallback);
}

std::unique_ptr<DdeConversation> editor_conversation(const SettingText& topic, const char* fallback) {
  const std::string service = setting_text(app_settings().map_editor_app_name, "G42App");
  return std::unique_ptr<DdeConversation>(dde_connect(service.c_str(), setting_text(topic, fallback).c_str()));
}

}  // namespace

bool map_editor_alive() { return editor_conversation(app_settings().map_editor_ping, "G42_MapPing") != nullptr; }

// Connecting to the topic is itself the request, so the conversation is dropped at once and
// nothing is sent.
void map_editor_terminate() { editor_conversation(app_settings().map_editor_terminate, "G42_MapTerminate"); }

bool launch_map_editor_on(const std::string& file) {
  const std::string program = setting_text(app_settings().map_editor, "");
  auto start = outside_program_services().startProgramOnFile;
  // The program has no fallback name, and the start service may be unset; either case gives false.
  return !program.empty() && start && start(program, file);
}

bool open_in_map_editor(const std::string& file) {
  std::unique_ptr<DdeConversation> conversation =
      editor_conversation(app_settings().map_editor_topic, "G42_OpenImageMap");
  dde::Instance* instance = dde_instance();
  // The conversation stays in its variable until the function ends, because the poke below uses
  // its handle.
  if (!conversation || !instance) return false;
  // Waited for, so that only a file the editor took counts as opened.
  dde::Result answer = instance->transact(conversation->handle(), dde::Xtyp::Poke, "\"\"", file, kPokeTimeoutMs);
  return answer.ok && (answer.flags & dde::kAckBit) != 0;
}
