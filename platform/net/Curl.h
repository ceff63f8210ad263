#pragma once
// libcurl's global state, shared by the HTTP and FTP transfers. It is set up when the first
// CurlLibrary is made and torn down when the last one goes. The program's main holds one for the
// whole run, made before any thread starts; every transfer holds one of its own while it runs, so
// a transfer still ending when the program's goes keeps the library until it is done and no
// thread ever calls libcurl after the global clean-up.
namespace plat {

class CurlLibrary {
  public:
    CurlLibrary();
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

// How many CurlLibrary objects live (for tests).
int CurlLibraryUsers();

}  // namespace plat
