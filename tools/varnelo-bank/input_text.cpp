#include "tools/varnelo-bank/input_text.h"

#include <algorithm>

#include "engine/text/utf8_text.h"
#include "system/codepage/code_page.h"
#include "tools/varnelo-bank/utf8.h"

namespace varnelo::bank_tool {

namespace {

// Bytes read at a time, and about the size of the text converted at once.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kGb18030Bom = "\x84\x31\x95\x33";

bool isUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

unsigned codePageOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return codepage::kUtf8;
        case Encoding::Utf16Le:
            return codepage::kUtf16Le;
        case Encoding::Utf16Be:
            return codepage::kUtf16Be;
        case Encoding::Gb18030:
            return codepage::kGb18030;
    }
    return codepage::kUtf8;
}

}  // namespace

std::string_view encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16Le:
            return "UTF-16 LE";
        case Encoding::Utf16Be:
            return "UTF-16 BE";
        case Encoding::Gb18030:
            return "GB18030";
    }
    return "UTF-8";
}

InputText::InputText(std::istream& in, bool seekable, EncodingChoice choice)
    : in_(in), seekable_(seekable), choice_(choice) {}

void InputText::readMore() {
    const std::size_t old = raw_.size();
    if (replaying_) {
        const std::size_t take = std::min(kBlockBytes, spool_.size() - replayed_);
        raw_.append(spool_, replayed_, take);
        replayed_ += take;
        if (replayed_ == spool_.size()) {
            replaying_ = false;
            spool_.clear();
            spool_.shrink_to_fit();
        }
        if (take > 0) return;
    }
    raw_.resize(old + kBlockBytes);
    in_.read(raw_.data() + old, static_cast<std::streamsize>(kBlockBytes));
    const auto got = static_cast<std::size_t>(in_.gcount());
    raw_.resize(old + got);
    if (in_.bad()) throw InputError{"无法读取输入（不是可读的文件，或读取出错）。"};
    if (got < kBlockBytes) atEnd_ = true;
    if (guessing_ && !seekable_) spool_.append(raw_, old, got);
}

// Decides the encoding from what --encoding asked for and the first bytes, and drops a byte
// order mark.
void InputText::start() {
    started_ = true;
    while (raw_.size() < kGb18030Bom.size() && !atEnd_) readMore();
    std::string_view bom;
    switch (choice_) {
        case EncodingChoice::Detect:
            if (raw_.starts_with(kUtf8Bom)) {
                bom = kUtf8Bom;
            } else if (raw_.starts_with(kUtf16LeBom)) {
                encoding_ = Encoding::Utf16Le, bom = kUtf16LeBom;
            } else if (raw_.starts_with(kUtf16BeBom)) {
                encoding_ = Encoding::Utf16Be, bom = kUtf16BeBom;
            } else {
                guessing_ = true;
                if (!seekable_) spool_ = raw_;
            }
            break;
        case EncodingChoice::Utf8:
            if (raw_.starts_with(kUtf8Bom)) bom = kUtf8Bom;
            break;
        case EncodingChoice::Utf16:
            encoding_ = Encoding::Utf16Le;
            if (raw_.starts_with(kUtf16LeBom)) bom = kUtf16LeBom;
            if (raw_.starts_with(kUtf16BeBom)) encoding_ = Encoding::Utf16Be, bom = kUtf16BeBom;
            break;
        case EncodingChoice::Gb18030:
            encoding_ = Encoding::Gb18030;
            if (raw_.starts_with(kGb18030Bom)) bom = kGb18030Bom;
            break;
    }
    raw_.erase(0, bom.size());
}

void InputText::restartAsGb18030() {
    if (seekable_) {
        in_.clear();
        in_.seekg(0);
        if (!in_) throw InputError{"无法重新读取输入。"};
    } else {
        replaying_ = true;
        replayed_ = 0;
    }
    choice_ = EncodingChoice::Gb18030;
    guessing_ = false;
    started_ = false;
    atEnd_ = false;
    raw_.clear();
    decoded_.clear();
    decodedPos_ = 0;
    linesDecoded_ = 0;
}

std::size_t InputText::unitBytes() const { return isUtf16(encoding_) ? 2 : 1; }

bool InputText::lineFeedAt(std::string_view bytes, std::size_t i) const {
    if (!isUtf16(encoding_)) return bytes[i] == '\n';
    const std::size_t lowByte = encoding_ == Encoding::Utf16Be ? 1 : 0;
    return bytes[i + lowByte] == '\n' && bytes[i + 1 - lowByte] == '\0';
}

// Where the last complete line of raw_ ends (after its line feed), looking only at the bytes
// from `from` on; `found` when there is none there.
std::size_t InputText::lastLineEnd(std::size_t from, std::size_t found) const {
    if (!isUtf16(encoding_)) {
        const std::size_t at = std::string_view(raw_).substr(from).rfind('\n');
        return at == std::string_view::npos ? found : from + at + 1;
    }
    for (std::size_t at = raw_.size() & ~std::size_t{1};
         at >= 2 && at - 2 >= (from & ~std::size_t{1}); at -= 2) {
        if (lineFeedAt(raw_, at - 2)) return at;
    }
    return found;
}

bool InputText::refill() {
    decoded_.clear();
    decodedPos_ = 0;
    if (!started_) start();
    std::size_t end = lastLineEnd(0, 0);
    while (true) {
        if (atEnd_) {
            end = raw_.size();
            break;
        }
        if (end > 0 && raw_.size() >= kBlockBytes) break;
        if (raw_.size() - end > kMaxLineBytes) {
            throw InputError{"第 " + std::to_string(linesDecoded_ + lineOfOffset(raw_, end)) +
                             " 行太长（超过 " + std::to_string(kMaxLineBytes >> 20) +
                             " MB），题库的文本放不下。"};
        }
        const std::size_t before = raw_.size();
        readMore();
        end = lastLineEnd(before, end);
    }
    if (end == 0) return false;
    decode(std::string_view(raw_).substr(0, end));
    raw_.erase(0, end);
    return true;
}

// The 1-based line, counted within `bytes`, that the byte at `offset` belongs to.
std::size_t InputText::lineOfOffset(std::string_view bytes, std::size_t offset) const {
    offset = std::min(offset, bytes.size());
    if (!isUtf16(encoding_)) {
        return 1 +
               static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
    }
    std::size_t line = 1;
    for (std::size_t i = 0; i + 2 <= offset; i += 2) {
        if (lineFeedAt(bytes, i)) ++line;
    }
    return line;
}

InputText::BadByte InputText::badByteAt(std::string_view bytes, std::size_t offset) const {
    const std::size_t lineStart = offset == 0 ? 0 : bytes.rfind('\n', offset - 1) + 1;
    return {linesDecoded_ + lineOfOffset(bytes, offset), offset - lineStart + 1,
            static_cast<unsigned char>(bytes[offset])};
}

void InputText::failUtf8(const BadByte& bad) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    throw InputError{"第 " + std::to_string(bad.line) + " 行不是有效的 UTF-8 文本：该行第 " +
                     std::to_string(bad.column) + " 个字节（0x" + kDigits[bad.value >> 4] +
                     kDigits[bad.value & 0x0F] + "）有误（可以用 --encoding 指定输入的编码）。"};
}

// Reports the first line of `bytes` that is not valid text in the input's encoding.
void InputText::failInvalid(std::string_view bytes) {
    if (encoding_ == Encoding::Utf8) failUtf8(badByteAt(bytes, jet::firstInvalidUtf8(bytes)));
    // Convert line by line until one fails; only ever done once, to name the line.
    std::size_t offset = bytes.size();
    std::size_t from = 0;
    const std::size_t step = unitBytes();
    for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
        const bool lineFeed = lineFeedAt(bytes, i);
        if (!lineFeed && i + 2 * step <= bytes.size()) continue;
        const std::size_t end = lineFeed ? i + step : bytes.size();
        if (!codepage::toUtf8(bytes.substr(from, end - from), codePageOf(encoding_))) {
            offset = from;
            break;
        }
        from = end;
    }
    const std::size_t line = linesDecoded_ + lineOfOffset(bytes, offset);
    if (utf8Failure_ && !gb18030ReadsFurther(bytes.substr(offset), line)) failUtf8(*utf8Failure_);
    throw InputError{"第 " + std::to_string(line) + " 行不是有效的 " +
                     std::string(encodingName(encoding_)) +
                     " 文本（可以用 --encoding 指定输入的编码）。"};
}

// Whether reading as GB18030, which fails on line `line` (its bytes on), got further than
// reading as UTF-8 did: to a later line, or on the same line past the byte UTF-8 stopped at.
// GB18030 characters are one, two or four bytes long.
bool InputText::gb18030ReadsFurther(std::string_view from, std::size_t line) const {
    if (line != utf8Failure_->line) return line > utf8Failure_->line;
    const std::size_t bad = utf8Failure_->column - 1;
    for (const std::size_t length : {2, 4}) {
        if (bad + length <= from.size() &&
            codepage::toUtf8(from.substr(0, bad + length), codepage::kGb18030)) {
            return true;
        }
    }
    return false;
}

void InputText::decode(std::string_view bytes) {
    if (encoding_ == Encoding::Utf8) {
        const std::size_t bad = jet::firstInvalidUtf8(bytes);
        const auto isNonAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
        if (guessing_ && !sawNonAscii_) {
            sawNonAscii_ = std::any_of(
                bytes.begin(), bad == std::string_view::npos ? bytes.end() : bytes.begin() + bad,
                isNonAscii);
        }
        if (bad == std::string_view::npos) {
            decoded_.assign(bytes);
        } else if (!guessing_) {
            failInvalid(bytes);
        } else {
            // Not UTF-8 after all: GB18030 is tried, and if that fails too, the message names
            // whichever encoding read further.
            utf8Failure_ = badByteAt(bytes, bad);
            // Text that looked like UTF-8 may still be GB18030 (short GBK texts often do): all
            // of it is read again.
            if (sawNonAscii_) throw RestartAsGb18030{};
            // Everything before was ASCII, which reads the same in GB18030.
            guessing_ = false;
            spool_.clear();
            encoding_ = Encoding::Gb18030;
        }
    }
    if (encoding_ != Encoding::Utf8) {
        auto text = codepage::toUtf8(bytes, codePageOf(encoding_));
        if (!text) failInvalid(bytes);
        decoded_ = std::move(*text);
    }
    linesDecoded_ += lineOfOffset(bytes, bytes.size()) - 1;
}

bool InputText::nextLine(std::string_view& line) {
    if (decodedPos_ == decoded_.size() && !refill()) return false;
    const std::size_t end = decoded_.find('\n', decodedPos_);
    const std::size_t stop = end == std::string::npos ? decoded_.size() : end + 1;
    line = std::string_view(decoded_).substr(decodedPos_, stop - decodedPos_);
    decodedPos_ = stop;
    return true;
}

}  // namespace varnelo::bank_tool
