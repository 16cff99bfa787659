// The program's conversations: those partners open with the server, and
// those it opens itself for scripts, the information manager and the
// image editor.
//
// Every live conversation is in one list (newest first), found by its
// handle.  A conversation made for scripts is wrapped once in an alien
// object of the type "K/W IPC Message handler"; while the conversation
// lives it is a collector root marking that object and the request
// procedure.  Destroying a conversation (either side ending it, the
// server's end, or the script object collected) ends it with the partner
// unless the partner ended it first, leaves the list, drops its root and
// clears the pointer inside its script object, so that script operations
// on that object find no conversation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "libpsi/cell.h"
#include "platform/dde/ddeml.h"

class DdeConversation {
 public:
  // A conversation of the server's instance, linked into the list.
  explicit DdeConversation(win::dde::Conv handle);
  ~DdeConversation();
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  win::dde::Conv handle() const { return handle_; }
  bool isPio() const { return pio_; }
  void setPio(bool pio) { pio_ = pio; }
  bool closing() const { return closing_; }

  // Asynchronous execute of the text; whether it started.  No answer is
  // expected (user value 0).
  bool execute(const char* text);
  struct ExecuteAnswer {
    bool ok = false;
    bool busy = false;
    bool acknowledged = false;
    bool timedOut = false;
  };
  // A timeout of 0 or less times out at once, without traffic.
  ExecuteAnswer executeAndWait(const char* text, int timeout_ms);
  // Asynchronous poke (no data when `text` is null).
  bool poke(const char* item, const char* text);
  // Asynchronous request; the data reaches the request procedure later.
  bool request(const char* item);
  struct RequestAnswer {
    bool ok = false;
    bool timedOut = false;
  };
  RequestAnswer requestAndWait(const char* item, int timeout_ms);
  // Applies the request procedure to (script object, item, data or "").
  void deliverData(const std::string& item, const std::optional<std::string>& data);

  // The script object, made on first use.
  Cell* scriptObject();
  Cell* requestProcedure() const { return requestProcedure_; }
  void setRequestProcedure(Cell* procedure) { requestProcedure_ = procedure; }

  static DdeConversation* find(win::dde::Conv handle);
  // The conversation inside a script object; null once it has ended.
  static DdeConversation* ofScriptObject(Cell* object);
  static void destroyAll();
  static int liveCount();
  // Registers the alien type (once per process); answers its number.
  static int alienType();

 private:
  static void markRoot(int phase, Cell* root);
  // Starts an asynchronous transaction with its user value.
  bool startAsync(win::dde::Xtyp type, const char* item, std::optional<std::string_view> data,
                  uintptr_t answer);

  win::dde::Conv handle_;
  Cell* scriptObject_ = nullptr;
  Cell* requestProcedure_ = nullptr;
  bool closing_ = false;
  bool pio_ = false;
  bool rooted_ = false;
  DdeConversation* next_ = nullptr;
};

// Opens a conversation with the service on the topic; null when none
// answers or the server's instance cannot start.
DdeConversation* dde_connect(const char* service, const char* topic);
