#include "db/file_path.h"

#include "db/db_error.h"
#include "db/unicode_text.h"

namespace db {

std::filesystem::path pathFromUtf16(std::u16string_view text) {
#if defined(_WIN32)
    // Windows file names are UTF-16 themselves, unpaired surrogates included.
    return std::filesystem::path(std::wstring(text.begin(), text.end()));
#else
    if (!isWellFormedUtf16(text)) {
        throw Error("数据库文件的路径含有无效的 Unicode 字符。");
    }
    const std::string utf8 = utf8FromUtf16(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#endif
}

std::string displayPath(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::wstring& wide = path.native();
    return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
    // A POSIX name may hold bytes that are no UTF-8; a message must stay valid text.
    return utf8FromUtf16(utf16FromUtf8(path.native()));
#endif
}

}  // namespace db
