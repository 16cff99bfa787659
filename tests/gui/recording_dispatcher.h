// The head of the command chain for toolkit tests: records every request
// it is offered (number, argument kind and pointer) and settles it, or
// raises when told to.  Installing one also makes the application object
// exist and catches error alerts.
#pragma once

#include <string>
#include <vector>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"

namespace guitest {

struct Offered {
  int16_t number;
  int argType;
  void* pointer;
  std::string text;
};

class RecordingDispatcher : public CommandContext {
 public:
  RecordingDispatcher() : saved_(app_services()) {
    current() = this;
    CommandContext::setChainHead(this);
    shell_link().applicationExists = [] { return true; };
    app_services().show_error_alert = [](const char* const* lines) {
      current()->alerts.push_back(lines[0] ? lines[0] : "");
    };
  }
  ~RecordingDispatcher() override {
    CommandContext::setChainHead(nullptr);
    shell_link() = ShellLink{};
    app_services() = saved_;
    reset_failure_state();
    current() = nullptr;
  }
  EditCommand* commandForRequest(CommandRequest& request) override {
    const char* text = request.stringArg();
    offered.push_back({request.commandNumber(), request.argType(), request.argPointer(), text ? text : ""});
    if (raise) raise_failure(new AppFail(AppFail::Application));
    return handled_command();
  }

  std::vector<Offered> offered;
  std::vector<std::string> alerts;
  bool raise = false;

 private:
  static RecordingDispatcher*& current() {
    static RecordingDispatcher* instance = nullptr;
    return instance;
  }
  AppServices saved_;
};

}  // namespace guitest
