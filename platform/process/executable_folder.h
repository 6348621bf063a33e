#pragma once

#include <string>

namespace platform {

// The folder of the running executable in UTF-8, with the platform's separators and a trailing
// one, as the window's ExecutableFolder() gives it; found without the application object, so
// that work on the files beside the program can start before the window system is up. Empty
// when the system does not say.
std::string ExecutableFolderEarly();

}  // namespace platform
