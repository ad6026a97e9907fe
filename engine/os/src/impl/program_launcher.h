#pragma once

#include <string>
#include <vector>

namespace quarn::os_impl {

// Starts the program through the installed launcher (the detached default unless
// replaced); true when it was started. An empty vector is false.
bool LaunchProgram(const std::vector<std::string>& arguments);

} // namespace quarn::os_impl
