#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jet_database.h"
#include "engine/jet_error.h"

namespace jettest {

// The error's message when `bytes` are opened with `password`, or "(opened)"; a refused
// password must also say so by its kind, which the program answers by asking for another.
inline std::string openError(const std::vector<std::uint8_t>& bytes,
                             const std::u16string& password) {
    try {
        jet::Database::fromBytes(bytes, password);
    } catch (const jet::Error& e) {
        const bool refused = std::string(e.what()) == "不是有效的密码。";
        EXPECT_EQ(e.kind() == jet::Error::Kind::WrongPassword, refused) << e.what();
        return e.what();
    }
    return "(opened)";
}

}  // namespace jettest
