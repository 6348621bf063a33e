#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bank/question_record.h"

namespace bank {

// The questions of a bank, in order, with all their texts in one store: a bank of a million
// questions would otherwise allocate two million strings, which took more memory than the
// file and most of the start-up time.
class QuestionList {
  public:
    QuestionList() = default;
    QuestionList(const QuestionList&) = delete;
    QuestionList& operator=(const QuestionList&) = delete;

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const TQuestionRecord& operator[](std::size_t i) const { return records_[i]; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }
    const std::vector<TQuestionRecord>& records() const { return records_; }
    bool operator==(const std::vector<TQuestionRecord>& other) const { return records_ == other; }

    void reserve(std::size_t records) { records_.reserve(records); }
    // Appends a record; its texts are copied into the store.
    void add(std::int32_t id, std::string_view question, std::string_view answer);
    // Empties the list and gives its memory back.
    void clear();

  private:
    std::string_view keep(std::string_view text);

    std::vector<TQuestionRecord> records_;
    // Texts are stored back to back in blocks that never move, so that the records' views stay
    // valid while the list grows.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockRoom_ = 0;
    char* blockEnd_ = nullptr;
};

}  // namespace bank
