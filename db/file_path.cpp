#include "db/file_path.h"

#include "db/db_error.h"
#include "engine/text/utf8_text.h"

namespace db {

std::filesystem::path pathFromUtf16(std::u16string_view text) {
#if defined(_WIN32)
    // Windows file names are UTF-16 themselves, unpaired surrogates included.
    return std::filesystem::path(std::wstring(text.begin(), text.end()));
#else
    if (!jet::isWellFormedUtf16(text)) {
        throw Error("数据库文件的路径含有无效的 Unicode 字符。");
    }
    return jet::pathFromUtf8(jet::utf8FromUtf16(text));
#endif
}

}  // namespace db
