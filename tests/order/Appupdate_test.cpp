/*
 * Tests the reading of the update server's answer and the check that fetches it from a local
 * LabServer. Read turns ReadAppUpdateAnswer's result or exception into one of three outcomes,
 * checking that every rejection carries the same message, so the tables list only bodies and
 * outcomes. A found answer is three lines: version, download link and the link's digest; a lone
 * "fail" means no update. The cases probe line endings, byte-order marks, UTF-16, stray text and
 * the allowed links, and failed requests must leave later checks working.
 */
#include "order/Appupdate.h"

#include <gtest/gtest.h>

#include "LabServer.h"
#include "platform/Exception.h"
#include "platform/net/Http.h"

namespace {

using Network::TAppUpdateInfo;

// Digests made with md5sum (printf '%s' LINK | md5sum).
const std::string kLink = "http://127.0.0.1/pobierz/setup-1.2.exe";
// Spaces around the link and text after the third line are accepted. The link is trimmed, and the
// digest is kept in upper case, as the second test below expects.
const std::string kFound = "Wersja 1.2 zażółć\r\n  " + kLink + " \r\nF52970510AA64C13FED2D47CDD997817\r\nignored";

enum Outcome { NoUpdate, Update, Invalid };

// Every rejection must carry the same message, checked here. Exceptions of other types are not
// caught.
Outcome Read(const std::string& body, TAppUpdateInfo& info) {
    try {
        return Network::ReadAppUpdateAnswer(body, info) ? Update : NoUpdate;
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.Message(), "Nieprawidłowa odpowiedź.");
        return Invalid;
    }
}

// Prefixes the FF FE byte-order mark and adds a zero byte after each character, which is UTF-16
// little-endian for ASCII input: "ab" gives FF FE 61 00 62 00.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

}  // namespace

TEST(CheckAppUpdate, AnswersAreReadLineByLine) {
    struct Case {
        std::string body;
        Outcome outcome;
    };
    // The word is matched in any letter case and lines may end in LF, CRLF or CR. The body may
    // start with a UTF-8 mark or be UTF-16, and text after a NUL is not read. A trailing space, a
    // second line ending or any other word is rejected, and so is a digest that no longer matches
    // its link.
    const Case cases[] = {
        {"fail", NoUpdate},
        {"fail\n", NoUpdate},
        {"FAIL\r\n", NoUpdate},
        {"\xEF\xBB\xBF" "fail", NoUpdate},
        {std::string("fail\0trailing", 13), NoUpdate},
        {Utf16Le("Fail\r\n"), NoUpdate},
        {"fail ", Invalid},
        {"fail\n\n", Invalid},
        {"", Invalid},
        {"\n", Invalid},
        {"a\nb", Invalid},
        {"yes", Invalid},
        {"<html><body>fail</body></html>", Invalid},
        {kFound, Update},
        {"1.2\n" + kLink + "\nf52970510aa64c13fed2d47cdd997817", Update},
        {"1.2\r" + kLink + "\rf52970510aa64c13fed2d47cdd997817\r", Update},
        {Utf16Le("1.2\r\n" + kLink + "\r\nf52970510aa64c13fed2d47cdd997817"), Update},
        {"1.2\n" + kLink + "\nf52970510aa64c13fed2d47cdd997818", Invalid},  // one digit wrong
        {"1.2\n" + kLink + "x\nf52970510aa64c13fed2d47cdd997817", Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TAppUpdateInfo info;
        EXPECT_EQ(Read(c.body, info), c.outcome);
    }
}

TEST(CheckAppUpdate, AFoundVersionIsTrimmedAndKeepsItsPolishLetters) {
    TAppUpdateInfo info;
    ASSERT_EQ(Read(kFound, info), Update);
    EXPECT_EQ(info.Version, "Wersja 1.2 zażółć");
    EXPECT_EQ(info.DownloadUrl, kLink);
    EXPECT_EQ(info.UrlChecksum, "F52970510AA64C13FED2D47CDD997817");
}

TEST(CheckAppUpdate, OnlyAbsoluteWebLinksAreAccepted) {
    // Each with its right digest: the digest comes from the same server and vouches for nothing.
    struct Case {
        const char* link;
        const char* digest;
        Outcome outcome;
    };
    // Only http and https links with a host and no spaces pass, in any letter case. Other schemes,
    // relative paths and empty hosts are rejected.
    const Case cases[] = {
        {"https://127.0.0.1/Setup%201.2.exe", "e3461945eca5b007bfb7f5a037c9167b", Update},
        {"HTTPS://EXAMPLE.PL/x", "6f22a92ab643616586943626d03e1921", Update},
        {"file:///etc/passwd", "0f733e352e0f9980a88ebb0d999e513b", Invalid},
        {"javascript:alert(1)", "a20542972231390ec76ca06f060adb6d", Invalid},
        {"/pobierz/setup.exe", "1c7d5ca51f5c90880a060f3e4e22934a", Invalid},
        {"ftp://127.0.0.1/setup.exe", "cc923566e84ef546e0ce3ec511ea294e", Invalid},
        {"http://", "dbd7790bcd23fde7607101ef6a633779", Invalid},
        {"http://:80/x", "1059e59a988df9a8f45db10e6ef0b0c5", Invalid},
        {"http://host/a b", "d76255c15745de1f3c6b9711cff05372", Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        TAppUpdateInfo info;
        EXPECT_EQ(Read(std::string("2.0\n") + c.link + "\n" + c.digest, info), c.outcome);
    }
}

TEST(CheckAppUpdate, AsksForExactlyThisProgramsSignature) {
    LabServer server;
    server.SetMode("body", "fail\n");
    TAppUpdateInfo info;
    // A lone "fail" gives false without throwing, and the same info then receives the found
    // answer.
    EXPECT_FALSE(Network::CheckAppUpdate(info));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/brellisk/appupdate.php?versign=KTW204ZEN77"});
    server.SetMode("body", kFound);
    EXPECT_TRUE(Network::CheckAppUpdate(info));
    EXPECT_EQ(info.DownloadUrl, kLink);
}

TEST(CheckAppUpdate, FailedRequestsThrowTheClientsMessageAndTheCheckCanRunAgain) {
    LabServer server;
    const plat::ScopedHttpTimeoutsForTest shortLimits(120, 1);
    struct Case {
        const char* mode;
        const char* message;  // null: the client's own text
    };
    const Case cases[] = {
        {"status 404", "HTTP/1.1 404 Not Found"},
        {"html", "Nieprawidłowa odpowiedź."},
        {"oversized", "Nieprawidłowa odpowiedź."},
        {"stall", nullptr},
        {"reset", nullptr},
    };
    // Each failure must throw. Afterwards the server answers "fail" and the check must return
    // false, so a failed request leaves nothing that blocks the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        server.SetMode(c.mode);
        TAppUpdateInfo info;
        try {
            Network::CheckAppUpdate(info);
            ADD_FAILURE() << "no failure";
        } catch (const plat::Exception& e) {
            if (c.message)
                EXPECT_EQ(e.Message(), c.message);
            else
                EXPECT_FALSE(e.Message().empty());
        }
        server.SetMode("body", "fail");
        EXPECT_FALSE(Network::CheckAppUpdate(info));
    }
}
