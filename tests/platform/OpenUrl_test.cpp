/*
 * Checks that OpenUrl accepts only absolute http and https links with a host and no blanks or
 * control characters, whatever the scheme's letter case or port. An OpenedUrls object in scope
 * notes each accepted URL, so the list at the end shows that refused URLs were never passed on.
 */
#include "platform/OpenUrl.h"

#include <gtest/gtest.h>

TEST(OpenUrl, OpensOnlyAbsoluteWebLinks) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"http://www.orvelle.pl", true},
        {"https://zdjecia.orvelle.pl/razer3/rejestracja.php", true},
        {"HTTP://www.orvelle.pl/Pobierz/Orvelle%201.2.exe?x=1#a", true},
        {"http://127.0.0.1:8080/update", true},
        {"", false},
        {"www.orvelle.pl", false},  // relative: a file name to the desktop
        {"/razer3/rejestracja.php", false},
        {"file:///etc/passwd", false},
        {"ftp://ftp.orvelle.pl/", false},
        {"javascript:alert(1)", false},
        {"mailto:lab@orvelle.pl", false},
        {"orvelle://run", false},
        {"http:www.orvelle.pl", false},  // no authority
        {"http:///path", false},         // no host
        {"http://", false},
        {" http://www.orvelle.pl", false},  // blanks are not trimmed into a link
        {"http://www.orvelle.pl/a b", false},
        {"http://www.orvelle.pl/\n", false},
        {"http://exa mple.com/", false},
        {"http://[::1", false},  // not a link at all
    };
    plat::OpenedUrls opened;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(plat::OpenUrl(c.url), c.opened);
        if (c.opened) expected.push_back(c.url);
    }
    // The noted URLs must match the accepted cases one for one and in the order they were tried.
    EXPECT_EQ(opened.Urls(), expected);
}
