/*
 * Runs bounded HTTP GETs over libcurl. Get builds one Transfer that the header, body and progress
 * callbacks share, SetOptions attaches those callbacks to a fresh easy handle, and Outcome turns
 * the curl code and the Transfer's flags into a THttpAnswer. HttpGet holds a CurlLibrary for the
 * whole call and turns an Exception thrown inside Get into a Failed answer.
 * HttpGetWhileMessagesFlow runs HttpGet through RunWhileMessagesFlow and hands it that helper's
 * cancel flag. The two time limits are process-wide atomics, read when each transfer starts, that
 * the test seam swaps in and restores.
 */
#include "platform/net/Http.h"

#include <memory>

#include "platform/Exception.h"
#include "platform/MessageFlow.h"
#include "platform/net/Curl.h"
#include "platform/net/CurlFunctions.h"

namespace plat {
namespace {

// Read by SetOptions for each new transfer, so a change reaches only transfers started after it.
std::atomic<long> connectTimeout{120};
std::atomic<long> lowSpeedTime{120};

// Lives on Get's stack and goes to curl as the callbacks' user pointer, so it must outlive
// easy_perform. TooLarge and RefusedStatus record why OnBody stopped the transfer.
struct Transfer {
    std::size_t MaxBody;
    const std::atomic<bool>* Cancel;
    std::string Body;
    std::string StatusLine;
    bool TooLarge = false;
    bool RefusedStatus = false;
};

// True only when the character after the first space is '2': "HTTP/1.1 204 No Content" passes,
// "HTTP/1.1 301 Moved" fails, and an empty line fails.
bool IsSuccessStatus(const std::string& statusLine) {
    // "HTTP/1.1 200 OK": the code is the second word.
    const std::size_t blank = statusLine.find(' ');
    // The size test keeps the index in range for a line that ends at its first space.
    return blank != std::string::npos && statusLine.size() > blank + 1 && statusLine[blank + 1] == '2';
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Each answer's first line is its status line; the last one seen is the final answer's.
    if (bytes >= 5 && std::string_view(data, 5) == "HTTP/") transfer->StatusLine = PrintableLine(data, bytes);
    // Returning a different count would make curl abort the transfer.
    return bytes;
}

// Returning 0 instead of bytes makes curl end the transfer with a write error. The flags set here
// let Outcome report the real reason.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A failed answer's body is not wanted, however long it is.
    if (!IsSuccessStatus(transfer->StatusLine)) {
        transfer->RefusedStatus = true;
        return 0;
    }
    // With MaxBody 1000 and 900 bytes already held, a 200-byte chunk gives 1100 and stops the
    // transfer. A body of exactly 1000 bytes is accepted.
    if (transfer->Body.size() + bytes > transfer->MaxBody) {
        transfer->TooLarge = true;
        return 0;
    }
    transfer->Body.append(data, bytes);
    return bytes;
}

// A nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK. Without a flag, the transfer is
// never cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    return transfer->Cancel && transfer->Cancel->load(std::memory_order_acquire) ? 1 : 0;
}

void SetOptions(CURL* handle, const std::string& url, Transfer& transfer, char* errorBuffer) {
    Curl().easy_setopt(handle, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    Curl().easy_setopt(handle, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    Curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which matters when the transfer runs on a
    // worker thread.
    Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeout.load());
    // Together with the next line: fewer than 1 byte a second for lowSpeedTime seconds fails the
    // transfer.
    Curl().easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeedTime.load());
    // Lets curl refuse a body whose declared length is above the bound before it arrives. A body
    // of undeclared length is caught in OnBody instead.
    Curl().easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.MaxBody));
    Curl().easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Without this, curl never calls the progress callback and the cancel flag is never read.
    Curl().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

THttpAnswer Failure(THttpResult result, std::string text) { return {result, {}, std::move(text)}; }

// The order matters. A stopped write also shows up as a curl error, so TooLarge and Cancelled are
// tested first. A 404 with an empty body never reaches OnBody, so a CURLE_OK with a non-2xx status
// line is caught here as well.
THttpAnswer Outcome(CURLcode code, Transfer& transfer, const char* errorBuffer) {
    if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Failure(THttpResult::TooLarge, "Odpowiedź serwera jest za długa.");
    if (code == CURLE_ABORTED_BY_CALLBACK) return Failure(THttpResult::Cancelled, "Przerwano połączenie.");
    if (transfer.RefusedStatus || (code == CURLE_OK && !IsSuccessStatus(transfer.StatusLine)))
        return Failure(THttpResult::Failed, transfer.StatusLine.empty() ? "Nieprawidłowa odpowiedź HTTP." : transfer.StatusLine);
    if (code != CURLE_OK) return Failure(THttpResult::Failed, *errorBuffer ? errorBuffer : Curl().easy_strerror(code));
    return {THttpResult::Ok, std::move(transfer.Body), {}};
}

// The handle is freed by CurlEasyCleanup on every return path.
THttpAnswer Get(const std::string& url, std::size_t maxBody, const std::atomic<bool>* cancel) {
    const std::unique_ptr<CURL, CurlEasyCleanup> handle(Curl().easy_init());
    if (!handle) return Failure(THttpResult::Failed, "Nie można rozpocząć połączenia.");
    Transfer transfer{maxBody, cancel, {}, {}};
    // Starts empty so that Outcome can tell whether curl wrote a message into it.
    char errorBuffer[CURL_ERROR_SIZE] = "";
    SetOptions(handle.get(), url, transfer, errorBuffer);
    const CURLcode code = Curl().easy_perform(handle.get());
    return Outcome(code, transfer, errorBuffer);
}

}  // namespace

THttpAnswer HttpGet(const std::string& url, std::size_t maxBody, const std::atomic<bool>* cancel) {
    const CurlLibrary library;
    try {
        return Get(url, maxBody, cancel);
    } catch (const Exception& error) {  // libcurl could not be loaded
        return Failure(THttpResult::Failed, error.Message());
    }
}

THttpAnswer HttpGetWhileMessagesFlow(const std::string& url, std::size_t maxBody) {
    THttpAnswer answer;
    // RunWhileMessagesFlow returns false when the transfer was cut short, and then the answer is
    // replaced.
    const bool ended = RunWhileMessagesFlow([&](const std::atomic<bool>& cancel) { answer = HttpGet(url, maxBody, &cancel); });
    // A transfer cut short by the application's end never counts as a success.
    if (!ended) return Failure(THttpResult::Cancelled, "Przerwano połączenie.");
    return answer;
}

// Each limit keeps the value it replaced, and the destructor puts that value back.
ScopedHttpTimeoutsForTest::ScopedHttpTimeoutsForTest(long connectSeconds, long lowSpeedSeconds)
    : FConnect(connectTimeout.exchange(connectSeconds)), FLowSpeed(lowSpeedTime.exchange(lowSpeedSeconds)) {}

ScopedHttpTimeoutsForTest::~ScopedHttpTimeoutsForTest() {
    connectTimeout = FConnect;
    lowSpeedTime = FLowSpeed;
}

}  // namespace plat
