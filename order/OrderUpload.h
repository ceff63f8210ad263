#pragma once
// Sending an order to the lab's FTP server: one directory per order named by the time of sending,
// one sub-directory per product variant, every photo that has copies stored as the file on disk
// under a name carrying its position and copy count, and last the order text with the comment and
// the pickup location.
//
// Layout on the server, under the root "/":
//     07-03-2012_143502017/                          the order, "dd-mm-yyyy_hhnnsszzz" local time
//         150x100_GLOSSY_COLOR_FILLIN/000_2.jpg      print area, product, colour, crop / position_copies.ext
//         210x297_KOSZULKAS_GRAY_FILLIN/002_1.JPEG
//         07-03-2012_143502017.txt                   comment, CR LF CR LF, location; Windows-1250
//
// The order text goes up from memory, last, so that an order directory without it is recognisably
// incomplete; the copy kept in the program directory is written separately, and failing to write it
// changes nothing. "pomyślnie" is reported only when every photo and the order text reached the
// server. An order directory that already exists is an error: two orders are never merged.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/MySettings.h"
#include "app/PhotoInfo.h"
#include "platform/Clock.h"
#include "platform/net/Ftp.h"

// One frame of the send window: its photo file and its order options.
struct TOrderPhoto {
    std::string Path;      // the photo file on disk
    std::string FileName;  // its name, whose extension the stored file keeps
    PhotoInfo Info;
};

struct TOrder {
    std::vector<TOrderPhoto> Photos;  // every frame in order, those without copies included
    std::string Comment;              // UTF-8
    std::string Location;             // the pickup location, UTF-8
};

// "dd-mm-yyyy_hhnnsszzz" of the moment in local time.
std::string OrderDirectoryName(plat::TWallTime time);
// "150x100_GLOSSY_COLOR_FILLIN": print area, then the product, colour and crop parts.
std::string VariantName(const PhotoInfo& info);
// "000_2.jpg": the position over all frames (at least three digits), the copies, the extension as it stands.
std::string PhotoFileName(int position, int copies, const std::string& fileName);
// The order text in Windows-1250: comment, CR LF CR LF, location, trimmed of blanks and control
// characters at both ends.
std::string OrderText(const std::string& comment, const std::string& location);
// The number of frames that have copies.
int PhotosToSend(const TOrder& order);

struct TUploadReport {
    int Sent = 0;             // photos stored whole in their place
    int ToSend = 0;           // photos with copies
    bool TextSent = false;    // the order text reached the server
    std::string Error;        // the FTP client's message; empty when nothing failed
    bool LoginRefused = false;  // the server refused the account
};

struct TUploadEvents {
    std::function<void()> LoggedIn;            // the account was accepted
    std::function<void(int percent)> Progress;  // after each photo stored
};

// The upload itself, with the client's host and account already set; any failure ends it at that
// point. The order text copy goes to programDir + order name + ".txt".
TUploadReport UploadOrder(plat::TFtpClient& ftp, const TOrder& order, plat::TWallTime when,
                          const std::string& programDir, const TUploadEvents& events);
// The boxes that tell the user how it went: the FTP error box when something failed, then the result.
void ReportUpload(const TUploadReport& report);

// What the send action keeps for the whole run.
struct TSendState {
    bool Remember = false;              // the login window's remember box
    bool StoredAccountRefused = false;  // the server refused the account stored in the settings
};

struct TLoginAnswer {
    std::string Login;
    std::string Password;
    bool Remember = false;
};

// The send action around the upload: what the send window calls and how it shows the work.
struct TSendHooks {
    // The login window, filled with the given login; nothing when the user cancelled.
    std::function<std::optional<TLoginAnswer>(const std::string& login)> AskLogin;
    // The upload starts (true) or has ended (false): the window shows progress and takes no input meanwhile.
    std::function<void(bool uploading)> Uploading;
    std::function<void(int percent)> Progress;
};

// The whole Send: refuses an order without copies, takes the stored account or asks for one (again
// after the server refused the stored one in this run, filled with its login), uploads to FtpHost,
// stores the account after it was accepted when the remember box is ticked, and reports.
void SendOrder(const TOrder& order, MySettings& settings, TSendState& state, const TSendHooks& hooks,
               const std::string& programDir);
