#pragma once
// Opening a link in the user's web browser (what ShellExecute with "open" does on Windows), for every link
// the program opens: the maker's site in the About box, the registration page in the login window,
// the download page of an update notice.
//
// Only an absolute http:// or https:// link naming a host is opened. A link may come from a server's
// answer, and handed to the desktop anything else would start whatever handles it: a local file, a
// program, a custom scheme. Blanks or control characters anywhere refuse the link too, rather than
// being quietly trimmed into another one.
#include <string>
#include <vector>

namespace plat {

// True when the link was accepted and handed to the browser.
bool OpenUrl(const std::string& url);
// Opens the user's mail program on a new, empty message ("mailto:"); true when handed over.
bool OpenMailComposer();
// Whether OpenUrl would accept the link: for checking a link from a server before it is offered.
bool IsWebLink(const std::string& url);

// Test seam: while one exists, accepted links (and "mailto:" for the mail program) are recorded
// here instead of being opened, and the calls answer true for them.
class OpenedUrls {
  public:
    OpenedUrls();
    ~OpenedUrls();
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    const std::vector<std::string>& Urls() const { return FUrls; }
    void Add(const std::string& url) { FUrls.push_back(url); }

  private:
    std::vector<std::string> FUrls;
};

}  // namespace plat
