#include "db/connection_string.h"

#include <gtest/gtest.h>

#include "db/db_error.h"

namespace {

struct Accepted {
    const char16_t* text;
    const char16_t* dataSource;
    const char16_t* password;
};

class AcceptedConnectionString : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedConnectionString, YieldsPathAndPassword) {
    const Accepted& c = GetParam();
    const db::ConnectionSettings settings = db::parseConnectionString(c.text);
    EXPECT_EQ(settings.dataSource, c.dataSource);
    EXPECT_EQ(settings.password, c.password);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedConnectionString,
    testing::Values(
        // The program's own form, ending with a semicolon.
        Accepted{u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/q/db21.mdb;"
                 u"Jet OLEDB:Database Password=lamp4829;Locale Identifier=2052;",
                 u"/opt/q/db21.mdb", u"lamp4829"},
        // Keys in any case and order, blanks around keys and values, empty pairs.
        Accepted{u" data source = C:\\题库\\db21.mdb ;;PROVIDER=microsoft.jet.oledb.4.0 ;"
                 u"jet oledb:database password=Pw ",
                 u"C:\\题库\\db21.mdb", u"Pw"},
        // No password key: the empty password.
        Accepted{u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", u"a.mdb", u""},
        // A quoted path keeps its ";" and its outer blanks; "" is one quote.
        Accepted{u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/tmp/a;b/ \"\"x\"\" /db21.mdb\" ;"
                 u"Jet OLEDB:Database Password=p",
                 u"/tmp/a;b/ \"x\" /db21.mdb", u"p"},
        // A quoted password with "=" and ";" inside.
        Accepted{u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb;"
                 u"Jet OLEDB:Database Password=\"a=b;c\"",
                 u"x.mdb", u"a=b;c"},
        // An unquoted value may hold "=" and a quote after its first character.
        Accepted{u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x=\"y.mdb", u"x=\"y.mdb", u""},
        // Non-BMP characters pass unchanged.
        Accepted{u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/\U00020000.mdb;"
                 u"Jet OLEDB:Database Password=\U0001F600",
                 u"/d/\U00020000.mdb", u"\U0001F600"}));

class RejectedConnectionString : public testing::TestWithParam<const char16_t*> {};

TEST_P(RejectedConnectionString, RaisesWithoutShowingThePassword) {
    try {
        db::parseConnectionString(GetParam());
        FAIL() << "accepted";
    } catch (const db::Error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("连接字符串无效"), std::string::npos) << message;
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RejectedConnectionString,
    testing::Values(
        u"",
        u"Data Source=a.mdb;Jet OLEDB:Database Password=secret",          // no provider
        u"Provider=;Data Source=a.mdb",                                   // empty provider
        u"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=a.mdb",           // other provider
        u"Provider=Microsoft.Jet.OLEDB.3.51;Data Source=a.mdb",           // older Jet
        u"Provider=Microsoft.Jet.OLEDB.4.0 extra;Data Source=a.mdb",      // not exactly it
        u"Provider=Microsoft.Jet.OLEDB.4.0",                              // no data source
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=  ;",              // empty data source
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;Data Source=b",  // repeated key
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;Mode=Share Deny None",  // unknown key
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;Jet OLEDB:Database Password=se;cret",
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"a;b",   // no closing quote
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"a\"b",  // text after quote
        u"Provider=Microsoft.Jet.OLEDB.4.0;=x;Data Source=a",    // no key
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;Locale Identifier=zh-CN",
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;Locale Identifier=99999999999"));

TEST(ConnectionString, LocaleIdentifierIsAcceptedAsANumber) {
    const auto settings = db::parseConnectionString(
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;Locale Identifier=2052");
    EXPECT_EQ(settings.localeIdentifier, 2052u);
}

}  // namespace
