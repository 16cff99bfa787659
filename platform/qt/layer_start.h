// Starting and ending the windowing layer inside the Qt application (called
// by win::start and win::stop).
#pragma once

namespace win::detail {

void start_layer();
void stop_layer();

}  // namespace win::detail
