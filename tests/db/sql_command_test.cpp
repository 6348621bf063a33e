/*
 * Pins down the small SELECT grammar that db::parseSelectCommand takes: all columns of one table,
 * with at most one ORDER BY column. One table of commands must parse to the given names and
 * direction, another must raise db::Error with the expected message, and a last test fixes the
 * length limit on names. Each command is a test case of its own, so a failure points at a single
 * text.
 */
#include "db/sql_command.h"

#include <gtest/gtest.h>

#include "db/db_error.h"

namespace {

struct Accepted {
    const char16_t* text;
    const char16_t* table;
    const char16_t* orderColumn;  // nullptr: no ORDER BY
    bool descending;
};

class AcceptedCommand : public testing::TestWithParam<Accepted> {};

// Names are compared exactly, so they must come back as typed, without their brackets and with
// their case unchanged.
TEST_P(AcceptedCommand, NamesTableAndOrder) {
    const Accepted& c = GetParam();
    const db::SelectCommand command = db::parseSelectCommand(c.text);
    EXPECT_EQ(command.table, c.table);
    if (c.orderColumn == nullptr) {
        EXPECT_FALSE(command.orderColumn.has_value());
    } else {
        // A missing column turns into a failed comparison with a visible placeholder instead of an
        // exception from reading an empty optional.
        EXPECT_EQ(command.orderColumn.value_or(u"<none>"), c.orderColumn);
    }
    EXPECT_EQ(command.descending, c.descending);
}

// Keywords match in either case, and line breaks and tabs count as spaces. Brackets end a word by
// themselves, so no space is needed around them, and what they enclose is plain text: a semicolon,
// a quote or a keyword inside is part of the name. A bare name may merely begin with a keyword, as
// desc1 does.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommand,
    testing::Values(Accepted{u"SELECT * FROM questions ORDER BY ID", u"questions", u"ID", false},
                    Accepted{u"select * from questions", u"questions", nullptr, false},
                    Accepted{u"  SeLeCt\t*\r\nFrOm  questions  order\nby  id  desc  ", u"questions",
                             u"id", true},
                    Accepted{u"SELECT * FROM questions ORDER BY ID ASC;", u"questions", u"ID",
                             false},
                    Accepted{u"SELECT * FROM questions ; ", u"questions", nullptr, false},
                    Accepted{u"SELECT*FROM[my table]ORDER BY[ID]DESC", u"my table", u"ID", true},
                    Accepted{u"SELECT * FROM [questions; DROP TABLE questions] ORDER BY [a'b\"c]",
                             u"questions; DROP TABLE questions", u"a'b\"c", false},
                    Accepted{u"SELECT * FROM [Order] ORDER BY [Desc]", u"Order", u"Desc", false},
                    Accepted{u"SELECT * FROM 题库_2 ORDER BY 编号", u"题库_2", u"编号", false},
                    Accepted{u"SELECT * FROM _t1 ORDER BY desc1", u"_t1", u"desc1", false}));

class RejectedCommand : public testing::TestWithParam<const char16_t*> {};

TEST_P(RejectedCommand, RaisesAClearError) {
    try {
        db::parseSelectCommand(GetParam());
        // FAIL records the failure and returns from the test, so an accepted command does not end
        // up in the handler below.
        FAIL() << "accepted";
    } catch (const db::Error& error) {
        // Only a part of the message is checked, which leaves the parser free to add details
        // around it.
        EXPECT_NE(std::string(error.what()).find("无效的 SQL 命令"), std::string::npos)
            << error.what();
    }
}

// Several entries sit one step from an accepted command: one trailing semicolon is fine but two
// are not, and FROM[name] needs no space but FROMquestions does. In [a]] the first closing bracket
// ends the name and the second is left over, so doubling it is no escape.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedCommand,
    testing::Values(u"", u"   ", u";",
                    u"SELECT ID FROM questions",  // column list
                    u"SELECT *, ID FROM questions",
                    u"SELECT * FROM",                         // no table
                    u"SELECT * FROM questions WHERE ID = 1",  // any clause but ORDER BY
                    u"SELECT * FROM questions ORDER ID", u"SELECT * FROM questions ORDER BY",
                    u"SELECT * FROM questions ORDER BY ID, QUESTION",  // one column only
                    u"SELECT * FROM questions ORDER BY ID DESC ASC",
                    u"SELECT * FROM questions; DELETE FROM questions",  // a second statement
                    u"SELECT * FROM questions;;", u"SELECT * FROM questions -- comment",
                    u"SELECT * FROM questions' OR '1'='1", u"SELECT * FROM questions.ID",
                    u"SELECT * FROM a b",
                    u"SELECT * FROM [questions",  // unclosed bracket
                    u"SELECT * FROM []", u"SELECT * FROM [a[b]", u"SELECT * FROM [a]]",
                    u"SELECT * FROM [a\nb]",  // control character in a name
                    u"SELECT * FROM order",   // keyword as a bare name
                    u"SELECT * FROM 1questions", u"SELECTX * FROM questions",
                    u"SELECT * FROMquestions", u"SELECT * FROM questions ORDER BYID",
                    u"SELECT * FROM questions ORDER BY ID DESCENDING", u"DELETE * FROM questions",
                    u"DROP TABLE questions", u"INSERT INTO questions VALUES (1)",
                    u"SELECT * INTO copy FROM questions"));

// The limit is inclusive and does not count the brackets: 64 characters pass and 65 fail.
// Bracketed and bare names, and table and column names, are all held to it.
TEST(SqlCommand, NamesAreLimitedTo64Characters) {
    const std::u16string longest(64, u'a');
    EXPECT_EQ(db::parseSelectCommand(u"SELECT * FROM [" + longest + u"]").table, longest);
    EXPECT_EQ(db::parseSelectCommand(u"SELECT * FROM " + longest).table, longest);
    EXPECT_THROW(db::parseSelectCommand(u"SELECT * FROM [" + longest + u"a]"), db::Error);
    EXPECT_THROW(db::parseSelectCommand(u"SELECT * FROM t ORDER BY " + longest + u"a"), db::Error);
}

}  // namespace
