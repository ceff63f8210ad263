#include "platform/net/Ftp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>

#include "platform/Exception.h"
#include "platform/MessageFlow.h"
#include "platform/ReadFile.h"
#include "platform/net/Curl.h"
#include "platform/net/CurlFunctions.h"

namespace plat {
namespace {

std::atomic<long> connectTimeout{120};
std::atomic<long> responseTimeout{120};
std::atomic<long> lowSpeedTime{120};

// The longest one wait for the sockets lasts; curl's own timers (connecting, the server's answer, the
// speed limit) end a wait sooner. Between waits curl looks at the cancel flag, through the progress
// callback.
constexpr int kLongestWaitMs = 1000;

// Larger blocks than curl's 64 KiB default keep a loopback or LAN upload at the disk's pace.
constexpr long kUploadBuffer = 512 * 1024;

struct CurlMultiCleanup {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};

struct CurlListFree {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using TCurlList = std::unique_ptr<curl_slist, CurlListFree>;

int ReplyCode(const std::string& line) {
    int code = 0;
    if (line.size() < 3 || std::from_chars(line.data(), line.data() + 3, code).ptr != line.data() + 3) return 0;
    return code;
}

// The size a "213 <number>" reply gives; -1 (unknown, as when SIZE is refused) for any other text
// after the code, a bare "213" or "213 " included.
int64_t ReplySize(std::string_view line) {
    if (line.size() < 5 || line[3] != ' ') return -1;
    const char* last = line.data() + line.size();
    int64_t number = -1;
    const auto parsed = std::from_chars(line.data() + 4, last, number);
    return parsed.ec == std::errc() && parsed.ptr == last && number >= 0 ? number : -1;
}

// Command arguments travel on the control connection: a line break would end the command early and
// start another one.
void CheckArgument(const std::string& argument) {
    for (const char c : argument)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw Exception("Nieprawidłowa nazwa na serwerze FTP.");
}

struct THostPort {
    std::string Host;
    long Port = 21;
};

THostPort SplitHost(const std::string& host, int defaultPort) {
    const std::size_t colon = host.rfind(':');
    if (colon == std::string::npos) return {host, defaultPort};
    long port = 0;
    const char* end = host.data() + host.size();
    const auto parsed = std::from_chars(host.data() + colon + 1, end, port);
    if (parsed.ec != std::errc() || parsed.ptr != end || port < 1 || port > 65535 || colon == 0)
        throw Exception("Nieprawidłowy adres serwera FTP.");
    return {host.substr(0, colon), port};
}

}  // namespace

struct TFtpClient::TSession {
    CurlLibrary Library;
    std::unique_ptr<CURL, CurlEasyCleanup> Handle{Curl().easy_init()};
    // The handle runs on a multi handle of its own, which keeps the control connection between calls
    // (and says QUIT on it when it goes, before the handle).
    std::unique_ptr<CURLM, CurlMultiCleanup> Multi{Curl().multi_init()};
    std::string BaseUrl;  // "ftp://host:port/"
    long ControlPort = 21;
    std::string Password;
    char ErrorBuffer[CURL_ERROR_SIZE] = "";
    std::string LastReply;  // the last reply line of the running call
    int64_t ServerSize = -1;  // the number of the last "213" reply (the answer to SIZE)
    bool Established = false;
    bool ReconnectRefused = false;
    bool Lost = false;  // a call failed and took the connection with it
    const std::atomic<bool>* Cancel = nullptr;
    // What Put is sending: a file or bytes in memory.
    std::FILE* SourceFile = nullptr;
    std::string_view SourceBytes;
    int64_t SourceSize = 0;
    int64_t SourceRead = 0;

    static size_t OnReply(char* data, size_t size, size_t count, void* user);
    static size_t OnRead(char* buffer, size_t size, size_t count, void* user);
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static curl_socket_t OnOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address);

    void SetOptions(const THostPort& server, const std::string& username);
    void SetTimeLimits();
    void Perform(TMessageFlowWorker& worker);
    CURLcode Transfer();
    [[noreturn]] void Fail(CURLcode code) const;
    std::string Hidden(std::string text) const;
};

size_t TFtpClient::TSession::OnReply(char* data, size_t size, size_t count, void* user) {
    auto* session = static_cast<TSession*>(user);
    const size_t bytes = size * count;
    session->LastReply = PrintableLine(data, bytes);
    const int code = ReplyCode(session->LastReply);
    if (code == 213) session->ServerSize = ReplySize(session->LastReply);
    // When the answer to PASV is already there as curl reads it (a quick server, a busy machine),
    // curl sets up the data connection but opens it only at its next round, and sets no timer for
    // that round: the wait in between would last until the wait's own limit, a second per file.
    // Waking the wait lets the next round start at once.
    if (code == 227) Curl().multi_wakeup(session->Multi.get());
    return bytes;
}

size_t TFtpClient::TSession::OnRead(char* buffer, size_t size, size_t count, void* user) {
    auto* session = static_cast<TSession*>(user);
    const auto wanted = static_cast<size_t>(std::min<int64_t>(int64_t(size * count), session->SourceSize - session->SourceRead));
    size_t got = 0;
    if (session->SourceFile) {
        got = std::fread(buffer, 1, wanted, session->SourceFile);
        if (got < wanted && std::ferror(session->SourceFile)) return CURL_READFUNC_ABORT;
    } else {
        got = wanted;
        std::copy_n(session->SourceBytes.data() + session->SourceRead, got, buffer);
    }
    session->SourceRead += int64_t(got);
    return got;
}

int TFtpClient::TSession::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* session = static_cast<const TSession*>(user);
    return session->Cancel && session->Cancel->load(std::memory_order_acquire) ? 1 : 0;
}

curl_socket_t TFtpClient::TSession::OnOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* session = static_cast<TSession*>(user);
    // Data connections go to other ports; a new socket to the control port means curl found the
    // session's connection gone and is about to log in again.
    if (session->Established && purpose == CURLSOCKTYPE_IPCXN && address->family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
        if (long(ntohs(in->sin_port)) == session->ControlPort) {
            session->ReconnectRefused = true;
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

void TFtpClient::TSession::SetOptions(const THostPort& server, const std::string& username) {
    CURL* handle = Handle.get();
    ControlPort = server.Port;
    BaseUrl = "ftp://" + server.Host + ":" + std::to_string(server.Port) + "/";
    Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    Curl().easy_setopt(handle, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(handle, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    Curl().easy_setopt(handle, CURLOPT_USERNAME, username.c_str());
    Curl().easy_setopt(handle, CURLOPT_PASSWORD, Password.c_str());
    Curl().easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    Curl().easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV
    Curl().easy_setopt(handle, CURLOPT_FTPPORT, nullptr);
    Curl().easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);  // binary
    Curl().easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBuffer);
    Curl().easy_setopt(handle, CURLOPT_ERRORBUFFER, ErrorBuffer);
    Curl().easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnReply);
    Curl().easy_setopt(handle, CURLOPT_HEADERDATA, this);
    Curl().easy_setopt(handle, CURLOPT_READFUNCTION, OnRead);
    Curl().easy_setopt(handle, CURLOPT_READDATA, this);
    Curl().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    Curl().easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    Curl().easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this);
}

// Read at every call, so that the limits in force are those of the moment the call starts.
void TFtpClient::TSession::SetTimeLimits() {
    CURL* handle = Handle.get();
    Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeout.load());
    Curl().easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseTimeout.load());
    Curl().easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeedTime.load());
}

void TFtpClient::TSession::Perform(TMessageFlowWorker& worker) {
    SetTimeLimits();
    LastReply.clear();
    ErrorBuffer[0] = '\0';
    CURLcode code = CURLE_OK;
    const bool ended = worker.Run([&](const std::atomic<bool>& cancel) {
        Cancel = &cancel;
        code = Transfer();
        Cancel = nullptr;
    });
    if (!ended) {
        Lost = true;
        throw Exception("Przerwano połączenie.");
    }
    if (code != CURLE_OK) Fail(code);
}

// One call's transfer on the session's multi handle, until curl reports it done. Whether the control
// connection survived a failure is read before the handle leaves the multi handle, whose connection
// it is.
CURLcode TFtpClient::TSession::Transfer() {
    CURLM* multi = Multi.get();
    CURL* handle = Handle.get();
    if (Curl().multi_add_handle(multi, handle) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_OK;
    for (int running = 1; running != 0;) {
        const CURLMcode state = Curl().multi_perform(multi, &running);
        if (state == CURLM_OK && running != 0) Curl().multi_poll(multi, nullptr, 0, kLongestWaitMs, nullptr);
        if (state != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    int queued = 0;
    while (const CURLMsg* message = Curl().multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    if (code != CURLE_OK) {
        curl_socket_t socket = CURL_SOCKET_BAD;
        Lost = Curl().easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
               socket == CURL_SOCKET_BAD;
    }
    Curl().multi_remove_handle(multi, handle);
    return code;
}

void TFtpClient::TSession::Fail(CURLcode code) const {
    if (ReconnectRefused) throw Exception("Serwer zamknął połączenie.");
    // The server's refusal says most; without one, curl's own account of what went wrong.
    if (ReplyCode(LastReply) >= 400) throw Exception(Hidden(LastReply));
    throw Exception(Hidden(ErrorBuffer[0] ? ErrorBuffer : Curl().easy_strerror(code)));
}

std::string TFtpClient::TSession::Hidden(std::string text) const {
    // Whatever a server echoes, the password is never shown.
    if (Password.empty()) return text;
    for (std::size_t at = text.find(Password); at != std::string::npos; at = text.find(Password, at + 3))
        text.replace(at, Password.size(), "***");
    return text;
}

TFtpClient::TFtpClient() = default;

TFtpClient::~TFtpClient() { End(); }

void TFtpClient::Connect() {
    End();
    FLoginDenied = false;
    const THostPort server = SplitHost(Host, Port);
    auto session = std::make_unique<TSession>();
    if (!session->Handle || !session->Multi) throw Exception("Nie można rozpocząć połączenia.");
    session->Password = Password;
    session->SetOptions(server, Username);
    Curl().easy_setopt(session->Handle.get(), CURLOPT_URL, session->BaseUrl.c_str());
    Curl().easy_setopt(session->Handle.get(), CURLOPT_NOBODY, 1L);
    try {
        session->Perform(FWorker);
    } catch (const Exception&) {
        FLoginDenied = ReplyCode(session->LastReply) == 530;
        CleanUp(std::move(session));
        throw;
    }
    session->Established = true;
    FSession = std::move(session);
}

void TFtpClient::CheckConnected() const {
    if (!Connected()) throw Exception("Brak połączenia z serwerem FTP.");
}

void TFtpClient::Command(const std::string& command) {
    CheckConnected();
    CURL* handle = FSession->Handle.get();
    const TCurlList quote(Curl().slist_append(nullptr, command.c_str()));
    Curl().easy_setopt(handle, CURLOPT_URL, FSession->BaseUrl.c_str());
    Curl().easy_setopt(handle, CURLOPT_NOBODY, 1L);
    Curl().easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    Curl().easy_setopt(handle, CURLOPT_QUOTE, quote.get());
    struct ClearQuote {
        CURL* Handle;
        ~ClearQuote() { Curl().easy_setopt(Handle, CURLOPT_QUOTE, nullptr); }
    } clear{handle};
    FSession->Perform(FWorker);
}

void TFtpClient::ChangeDir(const std::string& directory) {
    CheckArgument(directory);
    Command("CWD " + directory);
}

void TFtpClient::MakeDir(const std::string& directory) {
    CheckArgument(directory);
    Command("MKD " + directory);
}

void TFtpClient::ChangeDirUp() { Command("CDUP"); }

void TFtpClient::Put(const std::string& sourcePath, const std::string& destName) {
    const TOpenedFile file = OpenForReading(sourcePath);
    if (!file.Stream) throw Exception("Nie można odczytać pliku " + sourcePath + ".");
    CheckConnected();
    FSession->SourceFile = file.Stream.get();
    FSession->SourceBytes = {};
    FSession->SourceSize = file.Size;
    struct ForgetSource {
        TSession* Session;
        ~ForgetSource() { Session->SourceFile = nullptr; }
    } forget{FSession.get()};
    Store(destName);
}

void TFtpClient::Put(std::string_view bytes, const std::string& destName) {
    CheckConnected();
    FSession->SourceFile = nullptr;
    FSession->SourceBytes = bytes;
    FSession->SourceSize = int64_t(bytes.size());
    Store(destName);
}

void TFtpClient::Store(const std::string& destName) {
    CheckArgument(destName);
    TSession& session = *FSession;
    CURL* handle = session.Handle.get();
    char* escaped = Curl().easy_escape(handle, destName.data(), int(destName.size()));
    if (!escaped) throw Exception("Nie można rozpocząć połączenia.");
    const std::string url = session.BaseUrl + escaped;
    Curl().free(escaped);
    // "*": a server that does not know SIZE is no failure; the bytes sent are still counted.
    const TCurlList sizeQuery(Curl().slist_append(nullptr, ("*SIZE " + destName).c_str()));
    session.SourceRead = 0;
    session.ServerSize = -1;
    Curl().easy_setopt(handle, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(handle, CURLOPT_NOBODY, 0L);
    Curl().easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(session.SourceSize));
    Curl().easy_setopt(handle, CURLOPT_POSTQUOTE, sizeQuery.get());
    struct ClearUpload {
        CURL* Handle;
        ~ClearUpload() {
            Curl().easy_setopt(Handle, CURLOPT_POSTQUOTE, nullptr);
            Curl().easy_setopt(Handle, CURLOPT_UPLOAD, 0L);
        }
    } clear{handle};
    session.Perform(FWorker);
    curl_off_t sent = 0;
    Curl().easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    const bool whole = session.SourceRead == session.SourceSize && int64_t(sent) == session.SourceSize &&
                       (session.ServerSize < 0 || session.ServerSize == session.SourceSize);
    if (!whole) throw Exception("Plik " + destName + " nie został zapisany na serwerze w całości.");
}

void TFtpClient::Quit() { End(); }

bool TFtpClient::Connected() const { return FSession && !FSession->Lost; }

void TFtpClient::Disconnect() { End(); }

void TFtpClient::End() {
    if (FSession) CleanUp(std::move(FSession));
}

void TFtpClient::CleanUp(std::unique_ptr<TSession> session) {
    // Clean-up says QUIT to a live connection and waits for the answer, which a stalled server may
    // hold back until the response limit: meanwhile messages keep flowing. The answer is ignored.
    FWorker.Run([&](const std::atomic<bool>&) { session.reset(); });
}

ScopedFtpTimeoutsForTest::ScopedFtpTimeoutsForTest(long connectSeconds, long responseSeconds, long lowSpeedSeconds)
    : FConnect(connectTimeout.exchange(connectSeconds)),
      FResponse(responseTimeout.exchange(responseSeconds)),
      FLowSpeed(lowSpeedTime.exchange(lowSpeedSeconds)) {}

ScopedFtpTimeoutsForTest::~ScopedFtpTimeoutsForTest() {
    connectTimeout = FConnect;
    responseTimeout = FResponse;
    lowSpeedTime = FLowSpeed;
}

}  // namespace plat
