/*
 * Keeps the live conversations in a linked list and runs their transactions through the server's
 * instance. The waiting calls return their outcome; the asynchronous ones tell only whether they
 * started and leave a user value, by which the server's callback later decides whether to call
 * deliverData. A conversation and its script object point at each other, and the side that goes
 * first clears the link held by the other.
 */
#include "app/links/dde_conversation.h"

#include "app/links/dde_server.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"

namespace dde = win::dde;

namespace {

DdeConversation* newest = nullptr;
// 0 means that the type is not registered yet; alienType fills it in.
int alien_type_number = 0;

// Collecting the script object ends its conversation.
void destroy_script_object(Cell* cell) {
  auto* conversation = static_cast<DdeConversation*>(cell->d.v);
  // Cleared before the delete, so the cell does not point at a conversation that is being
  // destroyed. When the conversation ended earlier the pointer is already null, and deleting null
  // does nothing.
  cell->d.v = nullptr;
  delete conversation;
}

int print_script_object(Cell* cell, Cell* port, int) {
  port_puts(cell->d.v ? "#<K/W IPC Message handler>" : "#<K/W IPC Message handler, ended>", port);
  return 1;
}

// The user values of asynchronous transactions: whether an answer is
// expected.
constexpr uintptr_t kNoAnswer = 0;
constexpr uintptr_t kAnswerExpected = 1;

}  // namespace

DdeConversation::DdeConversation(dde::Conv handle) : handle_(handle), next_(newest) { newest = this; }

DdeConversation::~DdeConversation() {
  // Set before the disconnect: the callback's Disconnect case looks at closing() and leaves alone
  // a conversation that is already being destroyed, which would otherwise be deleted twice.
  closing_ = true;
  dde::Instance* instance = dde_instance();
  if (handle_ && instance && instance->connected(handle_)) instance->disconnect(handle_);
  handle_ = 0;
  // The loop walks the links rather than the objects, so taking out the newest conversation and
  // taking out one further down are the same assignment.
  for (DdeConversation** at = &newest; *at; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    break;
  }
  if (rooted_) unreg_this_root(this);
  if (scriptObject_) scriptObject_->d.v = nullptr;
}

DdeConversation* DdeConversation::find(dde::Conv handle) {
  // The destructor sets the handle to 0, so 0 must not match a conversation.
  if (handle == 0) return nullptr;
  for (DdeConversation* c = newest; c; c = c->next_)
    if (c->handle_ == handle) return c;
  return nullptr;
}

DdeConversation* DdeConversation::ofScriptObject(Cell* object) {
  // Comparing the type number keeps alien objects of other types from being read as conversations.
  if (!object || !is(object, CellType::AlienPointer) || object->a.i != alien_type_number) return nullptr;
  return static_cast<DdeConversation*>(object->d.v);
}

// Each destructor moves the head of the list on, which is what ends the loop.
void DdeConversation::destroyAll() {
  while (newest) delete newest;
}

int DdeConversation::liveCount() {
  int count = 0;
  for (DdeConversation* c = newest; c; c = c->next_) ++count;
  return count;
}

int DdeConversation::alienType() {
  if (alien_type_number == 0)
    alien_type_number = new_alien_type(nullptr, destroy_script_object, nullptr, nullptr, print_script_object,
                                       "K/W IPC Message handler");
  return alien_type_number;
}

void DdeConversation::markRoot(int phase, Cell* root) {
  auto* c = static_cast<DdeConversation*>(root->d.v);
  if (phase != 0 || !c) return;
  if (c->scriptObject_) mark(c->scriptObject_);
  if (c->requestProcedure_) mark(c->requestProcedure_);
}

Cell* DdeConversation::scriptObject() {
  if (scriptObject_) return scriptObject_;
  GcBracket bracket;
  Cell* object = newalien(alienType(), this);
  protect(object);
  scriptObject_ = object;
  // Registered once, together with the script object; rooted_ tells the destructor whether there
  // is a root to drop.
  reg_this_root(markRoot, this);
  rooted_ = true;
  return object;
}

bool DdeConversation::startAsync(dde::Xtyp type, const char* item, std::optional<std::string_view> data,
                                 uintptr_t answer) {
  dde::Instance* instance = dde_instance();
  if (!instance || !handle_) return false;
  uint32_t id = instance->transact_async(handle_, type, item ? item : "", data);
  if (id == 0) return false;
  // The id exists only after the start, so the value is attached here. A request stores 1 and an
  // execute or poke 0, so only a request's completion reaches the request procedure.
  instance->set_user_value(handle_, id, answer);
  return true;
}

bool DdeConversation::execute(const char* text) {
  return startAsync(dde::Xtyp::Execute, "", text ? text : "", kNoAnswer);
}

DdeConversation::ExecuteAnswer DdeConversation::executeAndWait(const char* text, int timeout_ms) {
  ExecuteAnswer answer;
  if (timeout_ms <= 0) {
    answer.timedOut = true;
    return answer;
  }
  dde::Instance* instance = dde_instance();
  if (!instance || !handle_) return answer;
  dde::Result r = instance->transact(handle_, dde::Xtyp::Execute, "", text ? text : "", timeout_ms);
  answer.ok = r.ok;
  // The last error is consulted only after a failure, and before another transaction could change
  // it. The two acknowledgement bits are read whether or not the call succeeded.
  answer.timedOut = !r.ok && instance->last_error() == dde::DdeError::ExecAckTimeout;
  answer.acknowledged = (r.flags & dde::kAckBit) != 0;
  answer.busy = (r.flags & dde::kBusyBit) != 0;
  return answer;
}

bool DdeConversation::poke(const char* item, const char* text) {
  std::optional<std::string_view> data;
  // A string_view cannot be made from null, so null stays an empty optional; "" is sent as data of
  // length 0.
  if (text) data = text;
  return startAsync(dde::Xtyp::Poke, item, data, kNoAnswer);
}

bool DdeConversation::request(const char* item) {
  return startAsync(dde::Xtyp::Request, item, std::nullopt, kAnswerExpected);
}

DdeConversation::RequestAnswer DdeConversation::requestAndWait(const char* item, int timeout_ms) {
  RequestAnswer answer;
  if (timeout_ms <= 0) {
    answer.timedOut = true;
    return answer;
  }
  dde::Instance* instance = dde_instance();
  if (!instance || !handle_) return answer;
  std::string name = item ? item : "";
  dde::Result r = instance->transact(handle_, dde::Xtyp::Request, name, std::nullopt, timeout_ms);
  if (!r.ok) {
    answer.timedOut = instance->last_error() == dde::DdeError::DataAckTimeout;
    return answer;
  }
  // The request procedure is applied before this returns, so its effects are there when the caller
  // sees ok.
  deliverData(name, r.data);
  answer.ok = true;
  return answer;
}

void DdeConversation::deliverData(const std::string& item, const std::optional<std::string>& data) {
  if (!requestProcedure_) return;
  GcBracket bracket;
  // The conditional makes a temporary string in both cases, and binding it to the reference keeps
  // it alive to the end of the function.
  const std::string& bytes = data ? *data : std::string();
  Cell* text = make_string_n(bytes.data(), static_cast<intptr_t>(bytes.size()));
  // Protected before the next allocation, which may start a collection while nothing else refers
  // to the string.
  protect(text);
  Cell* name = make_string_n(item.data(), static_cast<intptr_t>(item.size()));
  protect(name);
  Cell* arguments = cons(scriptObject(), cons(name, cons(text, Pnil)));
  protect(arguments);
  apply_predicate(requestProcedure_, arguments);
}

DdeConversation* dde_connect(const char* service, const char* topic) {
  dde_initialize();
  dde::Instance* instance = dde_instance();
  if (!instance) return nullptr;
  dde::Conv handle = instance->connect(service ? service : "", topic ? topic : "");
  if (!handle) return nullptr;
  // The constructor links the conversation into the list, so shut-down destroys it if the caller
  // has not. It also goes away when the partner disconnects, so a kept pointer can outlive it.
  return new DdeConversation(handle);
}
