#pragma once
// What the HTTP and FTP transfers share. libcurl's global state: it is set up when libcurl is
// first needed (the library is loaded then, see CurlFunctions.h) and torn down when the last
// CurlLibrary goes. The program's main holds one for the whole run; every transfer holds one of its
// own while it runs, so a transfer still ending when the program's goes keeps the library until it
// is done and no thread ever calls libcurl after the global clean-up.
#include <cstddef>
#include <string>

namespace plat {

class CurlLibrary {
  public:
    CurlLibrary();
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

// Loads libcurl and sets up its global state on a thread of its own, half a second from now, and
// returns at once: the first transfer then finds it ready, instead of loading it and the thirty-odd
// libraries it brings inside the user's first order. A transfer that starts meanwhile waits for the
// same load, or loads it itself before the thread does; never twice. Called once the main window is
// shown; later calls do nothing. The thread ends with the load and is joined when the program ends.
void LoadCurlMeanwhile();

// How many CurlLibrary objects live (for tests).
int CurlLibraryUsers();
// Whether a transfer has loaded libcurl into this process (for tests).
bool CurlLoaded();

// Frees a libcurl easy handle (libcurl declares its handle type as void): the deleter of the
// transfers' handle owners.
struct CurlEasyCleanup {
    void operator()(void* handle) const;
};

// A line of the server's (an FTP reply, an HTTP status line) as it may be shown to the user:
// at most 200 bytes, without the line end and trailing blanks, control characters as blanks.
std::string PrintableLine(const char* data, std::size_t size);

}  // namespace plat
