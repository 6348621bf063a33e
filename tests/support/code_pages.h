#pragma once

// Which code pages the system under the tests converts.

#include "system/codepage/code_page.h"

namespace testsupport {

// Windows has GB18030; wine 8, which runs the Windows build's tests here, does not. Linux's
// iconv always has it, so there a missing GB18030 fails the tests instead of skipping them.
inline bool systemLacksGb18030() {
#if defined(_WIN32)
    return !codepage::toUtf8("a", codepage::kGb18030).has_value();
#else
    return false;
#endif
}

inline constexpr const char* kNoGb18030 = "this system has no GB18030 code page (wine 8)";

}  // namespace testsupport
