#include "bank/question_list.h"

#include <algorithm>
#include <cstring>

#include "bank/wide_to_ansi.h"
#include "engine/large_buffer.h"

namespace bank {

namespace {

constexpr std::size_t kFirstBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kLargestBlockBytes = std::size_t{8} << 20;

}  // namespace

// A braced list is evaluated in order: the question is kept before the answer.
void QuestionList::add(std::int32_t id, std::string_view question, std::string_view answer) {
    records_.push_back({id, keep(question), keep(answer)});
}

void QuestionList::add(std::int32_t id, std::u16string_view question, std::u16string_view answer) {
    records_.push_back({id, keep(question), keep(answer)});
}

std::string_view QuestionList::keep(std::string_view text) {
    if (text.empty()) return {};
    char* const at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    return take(at + text.size());
}

std::string_view QuestionList::keep(std::u16string_view text) {
    if (text.empty()) return {};
    return take(WideToAnsi(text, room(WideToAnsiBytesAtMost(text))));
}

char* QuestionList::room(std::size_t bytes) {
    if (bytes > blockRoom_) {
        const std::size_t next = blocks_.empty()
                                     ? kFirstBlockBytes
                                     : std::min(blocks_.back().size() * 2, kLargestBlockBytes);
        const std::size_t size = std::max(next, bytes);
        blocks_.reserve(blocks_.size() + 1);  // so that the block below cannot leak
        blocks_.emplace_back(static_cast<char*>(jet::allocateLarge(size)), size);
        blockEnd_ = blocks_.back().data();
        blockRoom_ = size;
    }
    return blockEnd_;
}

std::string_view QuestionList::take(char* end) {
    const std::string_view text(blockEnd_, static_cast<std::size_t>(end - blockEnd_));
    blockRoom_ -= text.size();
    blockEnd_ = end;
    return text;
}

bool QuestionList::operator==(std::span<const TQuestionRecord> other) const {
    return std::ranges::equal(records_, other);
}

void QuestionList::clear() {
    decltype(records_)().swap(records_);
    for (const std::span<char> block : blocks_) jet::freeLarge(block.data(), block.size());
    std::vector<std::span<char>>().swap(blocks_);
    blockRoom_ = 0;
    blockEnd_ = nullptr;
}

}  // namespace bank
