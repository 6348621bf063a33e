#include "platform/process/executable_folder.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

namespace platform {

namespace {

std::filesystem::path ExecutablePath() {
#if defined(_WIN32)
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size())
            return std::filesystem::path(buffer.data(), buffer.data() + length);
        buffer.resize(buffer.size() * 2);
    }
#elif defined(__linux__)
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
#else
    return {};
#endif
}

}  // namespace

std::string ExecutableFolderEarly() {
    const std::filesystem::path executable = ExecutablePath();
    if (executable.empty() || !executable.has_parent_path()) return {};
    const std::u8string folder = (executable.parent_path() / "").make_preferred().u8string();
    return std::string(folder.begin(), folder.end());
}

}  // namespace platform
