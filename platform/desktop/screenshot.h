#pragma once

#include <string>

namespace quarn::desktop {

// Writes what the screen's buffer holds (the last frame drawn) as a PNG file,
// through a temporary file renamed into place. False when nothing could be read
// or written, with why in reason.
bool WriteScreenshot(const std::string& path, std::string& reason);

} // namespace quarn::desktop
