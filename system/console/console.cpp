#include "system/console/console.h"

#include <iostream>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
// shellapi.h builds on the types of windows.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#endif

namespace console {

#if defined(_WIN32)

namespace {

std::string toUtf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

bool isConsole(DWORD stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

std::vector<std::string> utf8Arguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

void useParentConsole() {
    const auto leadsNowhere = [](FILE* stream, DWORD handle) {
        const HANDLE h = GetStdHandle(handle);
        return _fileno(stream) < 0 || h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    const bool out = leadsNowhere(stdout, STD_OUTPUT_HANDLE);
    const bool err = leadsNowhere(stderr, STD_ERROR_HANDLE);
    if (!out && !err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (out) std::freopen("CONOUT$", "w", stdout);
    if (err) std::freopen("CONOUT$", "w", stderr);
}

Utf8Streams::Utf8Streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) {
        savedConsoleOutputCodePage_ = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
}

Utf8Streams::~Utf8Streams() {
    // What the program wrote must reach the console before its code page changes back.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedConsoleOutputCodePage_ != 0) SetConsoleOutputCP(savedConsoleOutputCodePage_);
}

#else

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void useParentConsole() {}

Utf8Streams::Utf8Streams() = default;
Utf8Streams::~Utf8Streams() = default;

#endif

}  // namespace console
