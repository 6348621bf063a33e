#include "tools/varnelo-bank/dump_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/date_time.h"
#include "engine/numeric_decimal.h"
#include "engine/text/utf8_text.h"
#include "engine/text/value_text.h"
#include "tools/varnelo-bank/tsv_escapes.h"

namespace varnelo::bank_tool {

namespace {

constexpr auto kStoredDigits = jet::DecimalFraction::AllDigits;

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const std::uint8_t byte : bytes) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    return out;
}

template <typename Number>
std::string shortest(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Jet dates count days from 1899-12-30; a value no calendar can hold prints as its number.
std::string formatDateTime(double value) {
    if (!std::isfinite(value) || std::fabs(value) > jet::kDateTimeTextLimit) return shortest(value);
    return jet::formatDateTime(value);
}

}  // namespace

std::string formatField(const jet::Value& value, jet::ColumnType type) {
    using jet::ColumnType;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return type == ColumnType::Currency ? jet::currencyText(*integer, kStoredDigits)
                                            : std::to_string(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        if (type == ColumnType::DateTime) return formatDateTime(*real);
        if (type == ColumnType::Single) return shortest(static_cast<float>(*real));
        return shortest(*real);
    }
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value)) {
        if (type == ColumnType::GUID && bytes->size() == 16) {
            return jet::guidText(std::span<const std::uint8_t, 16>(bytes->data(), 16));
        }
        if (type == ColumnType::DateTimeExtended) {
            if (auto text = jet::dateTimeExtendedText(*bytes)) return *std::move(text);
        }
        return hex(*bytes);
    }
    return jet::numericToDecimal(std::get<jet::Numeric>(value), kStoredDigits);
}

DumpWriter::DumpWriter(std::ostream& out, DumpFormat format) : out_(out), format_(format) {}

void DumpWriter::put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == buffer_.size()) drain();
        const std::size_t take = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), take);
        used_ += take;
        text.remove_prefix(take);
    }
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

// Every character the escapes concern is ASCII: one UTF-16 unit, one UTF-8 byte. A text is
// converted straight into the buffer; only when it holds such a character is it cut there and its
// runs between them converted instead. A text that took three bytes a unit, the most there is,
// holds no ASCII at all: most texts of a bank, all ideographs, are known to need no escape without
// a look at them. Looking at every unit of every text made dump a tenth slower.
void DumpWriter::text(std::u16string_view text) {
    const bool csv = format_ == DumpFormat::Csv;
    const auto escaped = [csv](char16_t unit) {
        if (unit >= 0x80) return false;
        return csv ? unit == u'"' : tsvEscapeLetter(static_cast<char>(unit)).has_value();
    };
    if (csv) put('"');
    const std::size_t most = jet::utf8BytesAtMost(text.size());
    if (most > buffer_.size() - used_) drain();
    if (most <= buffer_.size()) {
        char* const start = buffer_.data() + used_;
        char* const end = jet::utf8FromUtf16(text, start);
        if (static_cast<std::size_t>(end - start) == most ||
            std::none_of(text.begin(), text.end(), escaped)) {
            used_ = static_cast<std::size_t>(end - buffer_.data());
            if (csv) put('"');
            return;
        }
    }
    while (true) {
        const auto at = std::find_if(text.begin(), text.end(), escaped);
        const auto run = static_cast<std::size_t>(at - text.begin());
        putConverted(text.substr(0, run));
        if (at == text.end()) break;
        if (csv) {
            put("\"\"");
        } else {
            put('\\');
            put(*tsvEscapeLetter(static_cast<char>(*at)));
        }
        text.remove_prefix(run + 1);
    }
    if (csv) put('"');
}

void DumpWriter::putConverted(std::u16string_view run) {
    const std::size_t most = jet::utf8BytesAtMost(run.size());
    if (most > buffer_.size() - used_) drain();
    if (most <= buffer_.size()) {
        used_ = static_cast<std::size_t>(jet::utf8FromUtf16(run, buffer_.data() + used_) -
                                         buffer_.data());
        return;
    }
    // A text longer than the buffer goes through a store of its own.
    std::vector<char> utf8(most);
    const char* end = jet::utf8FromUtf16(run, utf8.data());
    put(std::string_view(utf8.data(), static_cast<std::size_t>(end - utf8.data())));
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
            // A calculated column whose values this reader cannot tell gets an empty field.
            if (format_ == DumpFormat::Tsv && columns[c].valueTypeKnown) put(kTsvNull);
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

}  // namespace varnelo::bank_tool
