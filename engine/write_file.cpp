#include "engine/write_file.h"

#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "engine/jet_error.h"
#include "engine/utf8_text.h"

namespace jet {

namespace fs = std::filesystem;

namespace {

fs::path temporaryBeside(const fs::path& target) {
    std::random_device random;
    const auto suffix = std::to_string(random()) + std::to_string(random());
    fs::path name = target.filename();
    name += ".tmp-" + suffix;
    return target.parent_path() / name;
}

[[noreturn]] void failExisting(const fs::path& target) {
    throw Error("文件已存在：" + pathForMessage(target) + "（要覆盖请明确指定）。");
}

void writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw Error("无法创建文件：" + pathForMessage(path));
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.flush();
    const bool written = static_cast<bool>(file);
    file.close();
    if (!written || file.fail()) {
        std::error_code ignored;
        fs::remove(path, ignored);
        throw Error("写入文件失败（磁盘已满？）：" + pathForMessage(path));
    }
}

}  // namespace

void writeFileInPlace(const fs::path& target, std::span<const std::uint8_t> bytes, bool overwrite) {
    std::error_code ec;
    if (!overwrite && fs::exists(target, ec)) failExisting(target);
    const fs::path temporary = temporaryBeside(target);
    writeNewFile(temporary, bytes);
    if (overwrite) {
        fs::rename(temporary, target, ec);
    } else {
        // A hard link never replaces an existing file, so a file that appeared meanwhile
        // survives; file systems without links fall back to a plain rename.
        std::error_code ignoredCheck;
        fs::create_hard_link(temporary, target, ec);
        if (ec && fs::exists(target, ignoredCheck)) {
            fs::remove(temporary, ec);
            failExisting(target);
        }
        if (ec) {
            fs::rename(temporary, target, ec);
        } else {
            fs::remove(temporary, ec);
            ec.clear();
        }
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw Error("无法把文件放到目标位置：" + pathForMessage(target));
    }
}

}  // namespace jet
