/*
 * Runs the program's DDE server and holds a second instance for talking to browsers. After
 * dde_initialize, dde_callback receives the server instance's transactions: a confirmed connect
 * becomes a DdeConversation, executes run script text, and requests are answered from the last
 * output, the active document or its start tags. Script output comes back through dde_post_output,
 * which stores a block and then advises it. install_dde_link ties start and stop to the shell, and
 * dde_shutdown undoes the start in an order that matters.
 */
#include "app/links/dde_server.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/links/acctools.h"
#include "app/links/browser_launch.h"
#include "app/links/dde_conversation.h"
#include "app/links/dde_output.h"
#include "app/macros/script_services.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/shell_hooks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/app_fail.h"
#include "platform/name_compare.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "views/docwindow/doc_view.h"
#include "views/services/views_services.h"

namespace dde = win::dde;

namespace {

const char kPio[] = "PIO";
const char kDocumentPath[] = "document-path";
const char kExec[] = "exec";
const char kStartTag[] = "start-tag";
// The accessibility tools' notices.
const char kAcctools[] = "acctools";

// No instance means that the server is not running. lastOutput has no value until a block was
// posted, so a "PIO" request before that gets no data.
struct Server {
  std::unique_ptr<dde::Instance> instance;
  std::string mainService;
  std::string secondService;
  std::string terminateTopic;
  std::optional<std::string> lastOutput;
};

Server& server() {
  static Server s;
  return s;
}

std::unique_ptr<dde::Instance>& browser_instance() {
  static std::unique_ptr<dde::Instance> instance;
  return instance;
}

std::string setting_or(const SettingText& text, const char* fallback) {
  // An empty setting counts as unset, so a service or topic name is not left empty by it.
  return text && !text->empty() ? *text : std::string(fallback);
}

// The active document's file when it was saved, else "".
std::string active_document_path() {
  DocumentObject* document = active_document();
  const char* path = document ? document->filePath() : nullptr;
  if (!path || !*path) return {};
  struct stat st {};
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return path;
}

// An item holding "start-tag" answers the start tag named by the word
// after it; any other item gets no data.
std::optional<std::string> start_tag_answer(const std::string& item) {
  std::size_t at = item.find(kStartTag);
  if (at == std::string::npos) return std::nullopt;
  // sizeof counts the terminator, hence the -1. For "start-tag  H1 x" the search starts at 9 and
  // finds the word at 11, so the name is "H1".
  std::size_t begin = item.find_first_not_of(" \t\r\n", at + sizeof kStartTag - 1);
  // With no word after it the answer is empty text, which still counts as data, unlike nullopt.
  if (begin == std::string::npos) return std::string();
  // When the name runs to the end of the item, find_first_of gives npos; the length is then larger
  // than what is left, and substr takes the rest.
  std::string name = item.substr(begin, item.find_first_of(" \t\r\n", begin) - begin);
  auto* view = dynamic_cast<DocView*>(active_document());
  if (!view) return std::string();
  return view->startTagText(name.c_str());
}

std::optional<std::string> request_answer(const dde::Transaction& t) {
  // "PIO" must be both topic and item, while the document path and start tags are answered on
  // whatever topic the partner used.
  if (win::same_name(t.topic, kPio) && win::same_name(t.item, kPio)) return server().lastOutput;
  if (win::same_name(t.item, kDocumentPath)) return active_document_path();
  return start_tag_answer(t.item);
}

void settle_failure() {
  if (current_failure()) current_failure()->report(false);
  // Cleared after the report, so a failure already dealt with does not stay pending for what runs
  // next.
  set_pending_failure(nullptr);
}

// Runs the text of an execute; answers the acknowledgement bits.
uint16_t handle_execute(DdeConversation& conversation, const std::string& text) {
  if (conversation.isPio()) {
    // A failure in the text is settled here, so a "PIO" partner gets its acknowledgement even
    // then. On other topics the acknowledgement depends on what the script procedure gave.
    catch_frame([&] { dde_run_pio_text(text.c_str()); }, settle_failure);
    return dde::kAckBit;
  }
  return dde_execute_script(text) ? dde::kAckBit : 0;
}

dde::Answer answer_connect(const dde::Transaction& t) {
  Server& s = server();
  dde::Answer a;
  if (win::same_name(t.service, s.mainService)) {
    a.accept = true;
  } else if (win::same_name(t.service, s.secondService) && win::same_name(t.topic, s.terminateTopic)) {
    // The connect is itself the notice that the image editor is ending; no further transaction is
    // needed to set the flag.
    image_editor_state().terminated = true;
    if (image_editor_state().signal) image_editor_state().signal();
    a.accept = true;
  }
  return a;
}

// A synchronous transaction of the program waits with its message loop
// running, so the program's own server (and its windows) still answer.
void keep_message_loop_running(int own_socket, int timeout_ms) {
  win::MSG msg;
  while (win::peek_message(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
    if (msg.message == win::WM_QUIT) {
      // The outer loop ends the program once the wait is over.
      win::post_quit_message(static_cast<int>(msg.wParam));
      // Going on would fetch the quit message just posted again, and the loop would never end.
      break;
    }
    win::translate_message(&msg);
    win::dispatch_message(&msg);
  }
  // Waits at most 20 ms at a time, so messages are looked at again soon: a timeout of 3000 waits
  // 20, one of 7 waits 7.
  dde::wait_on_event_source(own_socket, std::min(timeout_ms, 20));
}

// The information manager's save and close notices: one execute, the
// conversation ended right after.
void info_manager_execute(const char* service, const char* topic, const char* command) {
  DdeConversation* conversation = dde_connect(service, topic);
  if (!conversation) return;
  conversation->execute(command);
  delete conversation;
}

}  // namespace

dde::Instance* dde_instance() { return server().instance.get(); }

bool dde_execute_script(const std::string& text) {
  bool ran = false;
  catch_frame(
      [&] {
        ScriptListBuilder arguments;
        arguments.start();
        arguments.appendValue(Pfalse);
        arguments.appendString(text.c_str());
        // ran stays false when the procedure gives null and when a failure leaves the frame before
        // the assignment; handle_execute then sends no acknowledgement.
        ran = apply_named_procedure("dde-execute", arguments.take()) != nullptr;
        arguments.finish();
      },
      settle_failure);
  return ran;
}

ImageEditorState& image_editor_state() {
  static ImageEditorState state;
  return state;
}

void dde_initialize() {
  Server& s = server();
  // dde_connect calls this each time, so a running server must be left as it is.
  if (s.instance) return;
  const AppSettings& settings = app_settings();
  s.mainService = setting_or(settings.mswindows_dde_app_name, "NVQVAPP4");
  s.secondService = setting_or(settings.qv_map_app_name, "nvqv");
  s.terminateTopic = setting_or(settings.qv_map_editor_terminate, "G42_AppTerminating");
  s.instance = std::make_unique<dde::Instance>(dde_callback);
  DdeConversation::alienType();
  route_console_output_to_dde();
  // In batch mode the instance and the console tap exist, so scripts can open conversations, but
  // no service is registered and waits do not run the message loop.
  if (batch_mode()) return;
  dde::set_wait_step(keep_message_loop_running);
  // A folder that others could reach stops the server's services; the
  // instance still makes the program's own conversations.
  if (!s.instance->register_service(s.mainService)) return;
  s.instance->register_service(s.secondService);
  s.instance->watch_registrations();
}

void dde_shutdown() {
  Server& s = server();
  if (!s.instance) return;
  // Must come before the instance goes, because each destructor disconnects through it.
  DdeConversation::destroyAll();
  s.instance.reset();
  s.lastOutput.reset();
  dde::set_wait_step(nullptr);
  restore_console_output();
  // Drops text not yet flushed and turns capture off, so that a later start begins afresh.
  reset_dde_output();
}

bool dde_post_output(const char* bytes, std::size_t length) {
  Server& s = server();
  // Stored before the advise, since an AdvReq is answered from lastOutput. Each block replaces the
  // one before, so a later request sees only the newest.
  s.lastOutput = std::string(bytes, length);
  if (s.instance) s.instance->post_advise(kPio, kPio);
  // dde_output_flush takes this answer as its capture state, so true keeps capture on.
  return true;
}

dde::Answer dde_callback(const dde::Transaction& t) {
  dde::Answer a;
  // Null when the handle has no live conversation, as for a connect not yet confirmed; the cases
  // that use it test for that.
  DdeConversation* conversation = DdeConversation::find(t.conv);
  switch (t.type) {
    case dde::Xtyp::Connect:
      return answer_connect(t);
    case dde::Xtyp::WildConnect:
      // A partner that names no service or topic is offered this one pair.
      a.pairs.push_back({server().mainService, kExec});
      return a;
    // The constructor puts the object in the list, where later transactions find it by handle.
    // Whether it is a "PIO" conversation is settled here, once, from the topic.
    case dde::Xtyp::ConnectConfirm:
      (new DdeConversation(t.conv))->setPio(win::same_name(t.topic, kPio));
      return a;
    case dde::Xtyp::AdvStart:
      // Output blocks are the one thing that dde_post_output advises, so no other topic or item is
      // accepted.
      a.accept = win::same_name(t.topic, kPio) && win::same_name(t.item, kPio);
      return a;
    case dde::Xtyp::Request:
    case dde::Xtyp::AdvReq:
      a.data = request_answer(t);
      return a;
    case dde::Xtyp::Execute:
      // Tested before the conversation, so a notice on this topic is not run as script text.
      if (win::same_name(t.topic, kAcctools))
        a.flags = acctools_notice(t.data.value_or("")) ? dde::kAckBit : 0;
      else if (conversation)
        a.flags = handle_execute(*conversation, t.data.value_or(""));
      return a;
    case dde::Xtyp::XactComplete:
      // The user value is what startAsync stored: 1 for a request, 0 for an execute or poke, whose
      // completion needs no delivery.
      if (conversation && server().instance && server().instance->user_value(t.conv, t.id) != 0)
        conversation->deliverData(t.item, t.data);
      return a;
    case dde::Xtyp::Register:
      if (t.service == setting_or(app_settings().map_editor_app_name, "G42App"))
        image_editor_state().registered = true;
      return a;
    case dde::Xtyp::Disconnect:
      // closing() is true when the destructor itself caused this disconnect; deleting then would
      // destroy the object twice.
      if (conversation && !conversation->closing()) delete conversation;
      return a;
    case dde::Xtyp::Poke:
    case dde::Xtyp::AdvStop:
    case dde::Xtyp::AdvData:
      return a;
  }
  return a;
}

void browser_dde_start() {
  if (browser_instance()) return;
  browser_instance() = std::make_unique<dde::Instance>([](const dde::Transaction& t) {
    dde::Answer a;
    // Connects are accepted; other transactions get the default answer, as this instance offers no
    // data and runs no scripts.
    a.accept = t.type == dde::Xtyp::Connect;
    return a;
  });
}

void browser_dde_stop() { browser_instance().reset(); }

dde::Instance* browser_dde_instance() { return browser_instance().get(); }

void install_dde_link() {
  shell_hooks().startDdeServer = [] {
    dde_initialize();
    browser_dde_start();
  };
  shell_hooks().stopDdeServer = [] {
    // The lists are stored before the conversations end.
    store_changed_browser_lists();
    browser_dde_stop();
    dde_shutdown();
  };
  views_services().shell.infoManagerExecute = info_manager_execute;
}
