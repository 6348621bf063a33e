#pragma once

// A private folder for one test: unique across the test processes ctest runs side by side,
// and removed with everything in it when the test ends.

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempFolder {
  public:
    // `leaf` is the last component of the folder's name, so tests can put odd characters there.
    // On Windows the characters its file names cannot hold are left out; the rest of the name
    // still tests what it was chosen for.
    explicit TempFolder(std::string leaf = "t") {
#if defined(_WIN32)
        std::erase_if(leaf, [](char c) {
            return std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
        });
#endif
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

}  // namespace testsupport
