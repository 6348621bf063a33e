#include "bank/question_list.h"

#include <algorithm>
#include <cstring>

namespace bank {

namespace {

// Large enough that a big bank takes few blocks, small enough that the shipped one wastes
// little.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void QuestionList::add(std::int32_t id, std::string_view question, std::string_view answer) {
    TQuestionRecord record;
    record.ID = id;
    record.Question = keep(question);
    record.Answer = keep(answer);
    records_.push_back(record);
}

std::string_view QuestionList::keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > blockRoom_) {
        const std::size_t size = std::max(kBlockBytes, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        blockEnd_ = blocks_.back().get();
        blockRoom_ = size;
    }
    char* const at = blockEnd_;
    std::memcpy(at, text.data(), text.size());
    blockEnd_ += text.size();
    blockRoom_ -= text.size();
    return {at, text.size()};
}

void QuestionList::clear() {
    std::vector<TQuestionRecord>().swap(records_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    blockRoom_ = 0;
    blockEnd_ = nullptr;
}

}  // namespace bank
