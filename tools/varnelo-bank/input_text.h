#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/jet_writer.h"

namespace varnelo::bank_tool {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Gb18030 };
// What --encoding asks for; Detect lets a byte order mark decide, else valid UTF-8 is UTF-8 and
// anything else GB18030 (which covers GBK, the encoding Excel saves CSV in on Chinese Windows).
enum class EncodingChoice { Detect, Utf8, Utf16, Gb18030 };

// "GB18030", "UTF-16 LE", ... for messages.
std::string_view encodingName(Encoding encoding);

// Longest line the input may have: two texts as long as a Memo can hold, written with the most
// bytes a character can take in any of the encodings read (with escapes), and an ID.
inline constexpr std::size_t kMaxTextUnits = jet::kMaxLongValue / 2;
inline constexpr std::size_t kMaxLineBytes = 8 * kMaxTextUnits + 4096;

// Reading stops: the input cannot be read, a line is too long, or the text is not valid in its
// encoding. The message is for the user as it stands.
struct InputError {
    std::string message;
};

// Without a byte order mark or --encoding, the input turned out not to be UTF-8 after text that
// was: the caller starts again with restartAsGb18030().
struct RestartAsGb18030 {};

// The input as UTF-8 text, line by line, converted from its encoding a block of lines at a time so
// that a large file is never held whole. A byte order mark is dropped.
class InputText {
  public:
    // `seekable`: `in` can go back to its start (a file); otherwise the bytes are kept while a
    // restart may still be needed.
    InputText(std::istream& in, bool seekable, EncodingChoice choice);

    // The next line with its line feed (the last line may have none); valid until the next call.
    // False at the end. Throws InputError or RestartAsGb18030.
    bool nextLine(std::string_view& line);

    // Reads everything again from the start, as GB18030.
    void restartAsGb18030();

    Encoding encoding() const { return encoding_; }

  private:
    bool refill();
    void readMore();
    void start();
    std::size_t lastLineEnd(std::size_t from, std::size_t found) const;
    void decode(std::string_view bytes);
    std::size_t lineOfOffset(std::string_view bytes, std::size_t offset) const;
    // Bytes per code unit of the input's encoding (two in UTF-16, one in the others, whose
    // line feed is one byte of its own), and whether the unit at byte `i` is a line feed.
    std::size_t unitBytes() const;
    bool lineFeedAt(std::string_view bytes, std::size_t i) const;
    [[noreturn]] void failInvalid(std::string_view bytes);

    // A byte that is not part of valid text: its line, its 1-based place in that line, its value.
    struct BadByte {
        std::size_t line;
        std::size_t column;
        unsigned char value;
    };
    BadByte badByteAt(std::string_view bytes, std::size_t offset) const;
    [[noreturn]] static void failUtf8(const BadByte& bad);
    bool gb18030ReadsFurther(std::string_view from, std::size_t line) const;

    std::istream& in_;
    bool seekable_;
    EncodingChoice choice_;
    Encoding encoding_ = Encoding::Utf8;
    bool started_ = false;
    bool guessing_ = false;  // UTF-8 only because nothing has said otherwise yet
    bool sawNonAscii_ = false;
    bool atEnd_ = false;
    std::string spool_;  // bytes of a stream that cannot seek, kept while guessing
    std::size_t replayed_ = 0;
    bool replaying_ = false;
    std::string raw_;      // bytes read and not yet decoded
    std::string decoded_;  // whole lines of UTF-8 text
    std::size_t decodedPos_ = 0;
    std::size_t linesDecoded_ = 0;        // line feeds in the blocks decoded before decoded_
    std::optional<BadByte> utf8Failure_;  // where reading as UTF-8 failed before GB18030 was tried
};

}  // namespace varnelo::bank_tool
