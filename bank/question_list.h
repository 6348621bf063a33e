#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "bank/question_record.h"
#include "engine/buffer_allocator.h"

namespace bank {

// The questions of a bank, in order, with all their texts in one store: a bank of a million
// questions would otherwise allocate two million strings, which took more memory than the
// file and most of the start-up time.
class QuestionList {
  public:
    QuestionList() = default;
    ~QuestionList() { clear(); }
    QuestionList(const QuestionList&) = delete;
    QuestionList& operator=(const QuestionList&) = delete;

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const TQuestionRecord& operator[](std::size_t i) const { return records_[i]; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }
    std::span<const TQuestionRecord> records() const { return records_; }
    bool operator==(std::span<const TQuestionRecord> other) const;

    void reserve(std::size_t records) { records_.reserve(records); }
    // Appends a record; its texts are copied into the store.
    void add(std::int32_t id, std::string_view question, std::string_view answer);
    // The same for texts as the database delivers them: WideToAnsi converts them straight into
    // the store, so that a large bank's texts are not copied once more through strings of their
    // own.
    void add(std::int32_t id, std::u16string_view question, std::u16string_view answer);
    // Empties the list and gives its memory back.
    void clear();

  private:
    std::string_view keep(std::string_view text);
    std::string_view keep(std::u16string_view text);
    // Room for `bytes` more at the end of the store, in a new block when the last has too little.
    char* room(std::size_t bytes);
    std::string_view take(char* end);  // the text from blockEnd_ to `end`, kept

    // A million records are 40 MB: the engine's big-buffer memory makes them cheap to fill.
    std::vector<TQuestionRecord, jet::BufferAllocator<TQuestionRecord>> records_;
    // Texts are stored back to back in blocks that never move, so that the records' views stay
    // valid while the list grows. Blocks double in size, so a small bank takes little memory
    // and a large one few blocks, the big ones from the engine's big-buffer memory.
    std::vector<std::span<char>> blocks_;
    std::size_t blockRoom_ = 0;
    char* blockEnd_ = nullptr;
};

}  // namespace bank
