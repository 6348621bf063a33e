#include "bank/wide_to_ansi.h"

#include "engine/text/utf8_text.h"

std::string WideToAnsi(std::u16string_view Text) { return jet::utf8FromUtf16(Text); }

char* WideToAnsi(std::u16string_view Text, char* To) { return jet::utf8FromUtf16(Text, To); }

std::size_t WideToAnsiBytesAtMost(std::u16string_view Text) {
    return jet::utf8BytesAtMost(Text.size());
}
