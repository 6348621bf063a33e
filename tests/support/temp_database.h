#pragma once

// Test helpers: Jet files written into a test's private folder.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/jet_writer.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

inline jet::NewColumn longColumn(const std::u16string& name) {
    return {name, jet::ColumnType::Long, 0};
}
inline jet::NewColumn textColumn(const std::u16string& name, std::uint16_t length = 255) {
    return {name, jet::ColumnType::Text, length};
}
inline jet::NewColumn memoColumn(const std::u16string& name) {
    return {name, jet::ColumnType::Memo, 0};
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write the test file " + file.string());
}

// A database file made by the engine, written plainly: a test needs no care for interruptions.
inline void writeDatabase(const std::filesystem::path& file, const jet::NewTable& table,
                          const jet::WriteOptions& options) {
    writeBytes(file, jet::buildDatabase(table, options));
}

inline void writeTable(const std::filesystem::path& file, const jet::NewTable& table,
                       const std::u16string& password) {
    jet::WriteOptions options;
    options.password = password;
    options.creationDate = 45000.5;
    writeDatabase(file, table, options);
}

}  // namespace testsupport
