#include "system/codepage/code_page.h"

#include <cstdint>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace codepage {

#ifdef _WIN32

namespace {

std::optional<std::string> wideToUtf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr,
                                          0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), bytes,
                        nullptr, nullptr);
    return utf8;
}

}  // namespace

std::optional<std::string> toUtf8(std::string_view bytes, unsigned codePage) {
    std::wstring wide;
    if (codePage == kUtf16Le || codePage == kUtf16Be) {
        // MultiByteToWideChar does not take the UTF-16 code pages: the units are the bytes.
        if (bytes.size() % 2 != 0) return std::nullopt;
        wide.resize(bytes.size() / 2);
        const int high = codePage == kUtf16Le ? 1 : 0;
        for (std::size_t i = 0; i < wide.size(); ++i) {
            const auto hi = static_cast<std::uint8_t>(bytes[2 * i + high]);
            const auto lo = static_cast<std::uint8_t>(bytes[2 * i + 1 - high]);
            wide[i] = static_cast<wchar_t>(hi << 8 | lo);
        }
        return wideToUtf8(wide);
    }
    if (bytes.empty()) return std::string();
    if (bytes.size() > 0x7fffffff) return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    const int units =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0) return std::nullopt;
    wide.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units);
    return wideToUtf8(wide);
}

#else

namespace {

std::string iconvName(unsigned codePage) {
    switch (codePage) {
        case kUtf16Le:
            return "UTF-16LE";
        case kUtf16Be:
            return "UTF-16BE";
        case kGb18030:
            return "GB18030";
        case kUtf8:
            return "UTF-8";
        default:
            return "CP" + std::to_string(codePage);
    }
}

// Closes the conversion descriptor on every path.
class Converter {
  public:
    explicit Converter(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

}  // namespace

std::optional<std::string> toUtf8(std::string_view bytes, unsigned codePage) {
    Converter converter(iconvName(codePage));
    if (!converter.valid()) return std::nullopt;

    std::string out;
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write there
    std::size_t inLeft = bytes.size();
    std::string buffer(4096, '\0');
    while (inLeft > 0) {
        char* to = buffer.data();
        std::size_t toLeft = buffer.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &to, &toLeft);
        out.append(buffer.data(), buffer.size() - toLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    // Ends a shift state, for the code pages that have one.
    char* to = buffer.data();
    std::size_t toLeft = buffer.size();
    if (iconv(converter.get(), nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.append(buffer.data(), buffer.size() - toLeft);
    return out;
}

#endif

}  // namespace codepage
