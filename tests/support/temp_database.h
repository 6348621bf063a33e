#pragma once

// Test helpers: a private folder that disappears with the test, and Jet files written into it.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/jet_writer.h"

namespace testsupport {

class TempFolder {
  public:
    // `leaf` is the last component of the folder's name, so tests can put odd characters there.
    explicit TempFolder(const std::string& leaf = "t") {
        static std::atomic<unsigned> counter{0};
        const std::string unique =
            "varnelo-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
        root_ = std::filesystem::temp_directory_path() / unique;
        path_ = root_ / std::filesystem::path(std::u8string(leaf.begin(), leaf.end()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The folder as UTF-8 with its trailing separator, as the program hands it to the bank.
    std::string utf8WithSeparator() const {
        const std::u8string text = (path_ / "").u8string();
        return std::string(text.begin(), text.end());
    }

  private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

inline jet::NewColumn longColumn(const std::u16string& name) {
    return {name, jet::ColumnType::Long, 0};
}
inline jet::NewColumn textColumn(const std::u16string& name, std::uint16_t length = 255) {
    return {name, jet::ColumnType::Text, length};
}
inline jet::NewColumn memoColumn(const std::u16string& name) {
    return {name, jet::ColumnType::Memo, 0};
}

inline void writeTable(const std::filesystem::path& file, const jet::NewTable& table,
                       const std::u16string& password) {
    jet::WriteOptions options;
    options.password = password;
    options.creationDate = 45000.5;
    jet::writeDatabase(file, table, options);
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
