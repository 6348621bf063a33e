#include "bank/bank_connection_string.h"

#include <gtest/gtest.h>

#include "db/connection_string.h"
#include "engine/text/utf8_text.h"

namespace {

TEST(BankConnectionString, PlainPathIsTheFivePiecesUnchanged) {
    EXPECT_EQ(bank::buildConnectionString("/opt/varnelo/db21.mdb", "lamp4829"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/varnelo/db21.mdb;"
              "Jet OLEDB:Database Password=lamp4829;Locale Identifier=2052;");
    EXPECT_EQ(bank::buildConnectionString("C:\\诗词 问答\\db21.mdb", "pw"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\诗词 问答\\db21.mdb;"
              "Jet OLEDB:Database Password=pw;Locale Identifier=2052;");
}

TEST(BankConnectionString, PathWithSemicolonOrQuoteIsQuoted) {
    EXPECT_EQ(bank::buildConnectionString("/tmp/a;Data Source=/etc/x/db21.mdb", "pw"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/tmp/a;Data Source=/etc/x/db21.mdb\";"
              "Jet OLEDB:Database Password=pw;Locale Identifier=2052;");
    EXPECT_EQ(bank::buildConnectionString("/tmp/say \"hi\"/db21.mdb", "pw"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/tmp/say \"\"hi\"\"/db21.mdb\";"
              "Jet OLEDB:Database Password=pw;Locale Identifier=2052;");
}

// Whatever the folder and password hold, the layer reads back exactly them.
TEST(BankConnectionString, ParsesBackToTheSamePathAndPassword) {
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/a;b/db21.mdb", "lamp4829"},
        {"/tmp/\"q\";\"/db21.mdb", "pw"},
        {"/tmp/Jet OLEDB:Database Password=x;/db21.mdb", "pw"},
        {"/tmp/x=y/db21.mdb", "p;w\"d "},
        {"/tmp/\U00020000/db21.mdb", " 密码 "},
        {"/tmp/plain/db21.mdb", ""},
    };
    for (const auto& [path, password] : cases) {
        const db::ConnectionSettings settings = db::parseConnectionString(
            jet::utf16FromUtf8(bank::buildConnectionString(path, password)));
        EXPECT_EQ(jet::utf8FromUtf16(settings.dataSource), path);
        EXPECT_EQ(jet::utf8FromUtf16(settings.password), password) << path;
    }
}

}  // namespace
