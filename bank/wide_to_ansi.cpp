#include "bank/wide_to_ansi.h"

#include "db/unicode_text.h"

std::string WideToAnsi(const std::u16string& Text) {
    if (Text.empty()) return {};
    return db::utf8FromUtf16(Text);
}
