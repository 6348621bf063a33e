#include "bank/question_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/wide_to_ansi.h"

namespace {

// Texts as the database delivers them, added many times over so that the store grows through
// several blocks, with one text larger than any block: every record must still read back as
// WideToAnsi makes it, whichever block its texts landed in.
TEST(QuestionList, TextsFromTheDatabaseStayIntactAsTheStoreGrows) {
    const std::vector<std::u16string> texts = {
        u"",
        u"床前明月光，疑是地上霜。",
        u"ASCII only",
        u"\U00020000\U0001F600 beyond the BMP",
        std::u16string{u'a', char16_t(0xD840), u'b'},  // a lone surrogate
        std::u16string(3'000'000, u'诗'),              // 9 MB, more than the largest block
    };
    bank::QuestionList list;
    std::vector<TQuestionRecord> expected;
    std::vector<std::string> narrow;
    narrow.reserve(texts.size());
    for (const std::u16string& text : texts) narrow.push_back(WideToAnsi(text));

    for (std::int32_t id = 1; id <= 20000; ++id) {
        const std::size_t q = static_cast<std::size_t>(id) % texts.size();
        const std::size_t a = (q + 1) % texts.size();
        // The large text once, in the middle: blocks come before and after it.
        if ((q == texts.size() - 1 || a == texts.size() - 1) && id != 10001) continue;
        list.add(id, texts[q], texts[a]);
        expected.push_back({id, narrow[q], narrow[a]});
    }
    EXPECT_TRUE(list == expected);
    EXPECT_EQ(list.size(), expected.size());

    list.clear();
    EXPECT_TRUE(list.empty());
}

}  // namespace
