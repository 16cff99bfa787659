// The module's own view of a socket of an instance: its role, its
// conversation, its pending transactions.  Private to platform/dde.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/dde/ddeml.h"
#include "platform/dde/frames.h"

namespace win::dde {

enum class Role {
  Listener,    // a published service
  Accepted,    // a client's connection before its first frame
  Server,      // a conversation this instance serves
  Connecting,  // a connect waiting for its answer
  Client,      // a conversation this instance opened
  WildAsking,  // a wildcard query waiting for its pairs
  Watch,       // the folder's registration watch
};

struct Pending {
  Xtyp type = Xtyp::Execute;
  std::string item;
  bool async = false;
  uintptr_t user = 0;
  bool done = false;
  Result result;
};

struct Link {
  int fd = -1;  // -1 once ended
  Role role = Role::Listener;
  Instance::State* owner = nullptr;
  FrameReader reader;
  Conv conv = 0;
  std::string service;  // code page 1252
  std::string topic;
  std::string path;     // Listener: its socket file
  std::vector<std::string> advised;     // Server
  std::map<uint32_t, Pending> pending;  // Client
  std::vector<NamePair> pairs;          // WildAsking
  bool closing = false;
};

struct Instance::State {
  Callback callback;
  // Links are only freed while no handler or wait of the instance holds
  // one (depth 0); an ended link waits in `ended` until then.
  std::vector<std::unique_ptr<Link>> links;
  std::vector<std::unique_ptr<Link>> ended;
  DdeError last_error = DdeError::None;
  uint32_t next_id = 1;
  int depth = 0;
};

}  // namespace win::dde
