#include "tools/varnelo-bank/dump_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/date_time.h"
#include "engine/text/text_codec.h"
#include "engine/text/utf8_text.h"
#include "tools/varnelo-bank/tsv_escapes.h"

namespace varnelo::bank_tool {

namespace {

std::string hex(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

// Stored little-endian for the first three groups, as stored for the last two.
std::string formatGuid(const std::vector<std::uint8_t>& b) {
    if (b.size() != 16) return hex(b, 0, b.size());
    const std::vector<std::uint8_t> order = {b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6]};
    return "{" + hex(order, 0, 4) + "-" + hex(order, 4, 2) + "-" + hex(order, 6, 2) + "-" +
           hex(b, 8, 2) + "-" + hex(b, 10, 6) + "}";
}

template <typename Number>
std::string shortest(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatCurrency(std::int64_t tenThousandths) {
    const bool negative = tenThousandths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%04u", static_cast<unsigned>(magnitude % 10000));
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

// Jet dates count days from 1899-12-30; a value no calendar can hold prints as its number.
std::string formatDateTime(double value) {
    if (!std::isfinite(value) || std::fabs(value) > jet::kDateTimeTextLimit) return shortest(value);
    return jet::formatDateTime(value);
}

std::string formatNumeric(const jet::Numeric& number) {
    std::uint32_t words[4] = {number.words[0], number.words[1], number.words[2], number.words[3]};
    std::string digits;
    auto isZero = [&] { return !(words[0] | words[1] | words[2] | words[3]); };
    do {
        std::uint64_t remainder = 0;
        for (std::uint32_t& word : words) {
            const std::uint64_t current = (remainder << 32) | word;
            word = static_cast<std::uint32_t>(current / 10);
            remainder = current % 10;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + remainder));
    } while (!isZero());
    if (number.scale > 0) {
        if (digits.size() <= number.scale) digits.insert(0, number.scale + 1 - digits.size(), '0');
        digits.insert(digits.size() - number.scale, ".");
    }
    return (number.negative ? "-" : "") + digits;
}

}  // namespace

std::string escapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (const auto letter = tsvEscapeLetter(c)) {
            out.push_back('\\');
            out.push_back(*letter);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string formatField(const jet::Value& value, jet::ColumnType type) {
    using jet::ColumnType;
    if (jet::isNull(value)) return std::string(kTsvNull);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return type == ColumnType::Currency ? formatCurrency(*integer) : std::to_string(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        if (type == ColumnType::DateTime) return formatDateTime(*real);
        if (type == ColumnType::Single) return shortest(static_cast<float>(*real));
        return shortest(*real);
    }
    if (const auto* text = std::get_if<std::u16string>(&value)) {
        return escapeField(jet::utf8FromUtf16(*text));
    }
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value)) {
        return type == ColumnType::GUID ? formatGuid(*bytes) : hex(*bytes, 0, bytes->size());
    }
    return formatNumeric(std::get<jet::Numeric>(value));
}

DumpWriter::DumpWriter(std::ostream& out, DumpFormat format) : out_(out), format_(format) {}

void DumpWriter::put(std::string_view text) {
    for (const char c : text) put(c);
}

void DumpWriter::drain() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
    if (!out_) throw WriteFailure{};
}

void DumpWriter::endLine() {
    if (format_ == DumpFormat::Csv) put('\r');
    put('\n');
}

// UTF-16 to UTF-8 and the format's escaping in one pass; a lone surrogate (the reader never hands
// one out) would become U+FFFD.
void DumpWriter::text(std::u16string_view text) {
    const bool csv = format_ == DumpFormat::Csv;
    if (csv) put('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code < 0x80) {
            const char c = static_cast<char>(code);
            if (csv) {
                if (c == '"') put('"');
                put(c);
            } else if (const auto letter = tsvEscapeLetter(c)) {
                put('\\');
                put(*letter);
            } else {
                put(c);
            }
            continue;
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool pair = code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                              text[i + 1] <= 0xDFFF;
            code = pair ? 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00) : 0xFFFD;
        }
        if (code < 0x800) {
            put(static_cast<char>(0xC0 | (code >> 6)));
        } else if (code < 0x10000) {
            put(static_cast<char>(0xE0 | (code >> 12)));
            put(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        } else {
            put(static_cast<char>(0xF0 | (code >> 18)));
            put(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            put(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        put(static_cast<char>(0x80 | (code & 0x3F)));
    }
    if (csv) put('"');
}

void DumpWriter::header(const std::vector<jet::ColumnInfo>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) put(format_ == DumpFormat::Csv ? ',' : '\t');
        text(columns[c].name);
    }
    endLine();
}

void DumpWriter::row(const jet::Table& table, std::size_t row) {
    const auto& columns = table.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) put(format_ == DumpFormat::Csv ? ',' : '\t');
        if (table.isNull(row, c)) {
            if (format_ == DumpFormat::Tsv) put(kTsvNull);
        } else if (const auto view = table.textView(row, c)) {
            text(*view);
        } else if (const auto integer = table.storedInteger(row, c);
                   integer && columns[c].type != jet::ColumnType::Currency) {
            char digits[24];
            put(std::string_view(digits,
                                 std::to_chars(digits, digits + sizeof digits, *integer).ptr));
        } else {
            // Numbers, dates, hex and GUIDs hold no separator, quote or line break.
            put(formatField(table.value(row, c), columns[c].type));
        }
    }
    endLine();
}

void DumpWriter::line(std::u16string_view name) {
    text(name);
    endLine();
}

void DumpWriter::finish() {
    drain();
    out_.flush();
    if (!out_) throw WriteFailure{};
}

void writeTable(std::ostream& out, const jet::Table& table, DumpFormat format) {
    DumpWriter writer(out, format);
    writer.header(table.columns());
    for (std::size_t r = 0; r < table.rowCount(); ++r) writer.row(table, r);
    writer.finish();
}

}  // namespace varnelo::bank_tool
