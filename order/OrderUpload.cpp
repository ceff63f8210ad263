/*
 * Sends an order to the lab's FTP server. Each order gets a directory named by its time, holding
 * one variant directory per distinct set of options, each photo with copies under a name made from
 * its position and count, and the order's text in CP1250. SendOrder refuses an order with no
 * copies, uses the stored account or asks for one, then runs UploadOrder and reports. A refused
 * stored account is recorded in TSendState, so the next send asks again. UploadOrder turns the
 * client's exceptions into the report, so its counts show how far the upload got.
 */
#include "order/OrderUpload.h"

#include <algorithm>
#include <cstdio>

#include "app/AppCommons.h"
#include "app/Messageboxes.h"
#include "app/Text.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1250.h"
#include "platform/Exception.h"
#include "platform/ReplaceFile.h"

namespace {

// The extension keeps its dot; a name without a dot gives an empty string.
std::string Extension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

void KeepLocalCopy(const std::string& path, const std::string& text) {
    // Only a keepsake for the user: the lab has the text, so a folder we may not write is no failure.
    (void)plat::ReplaceFileWith(path, 0644, text);
}

// Photos go into their variant directories, each made once in this order.
void UploadPhotos(plat::TFtpClient& ftp, const TOrder& order, TUploadReport& report, const TUploadEvents& events) {
    std::vector<std::string> variants;
    const int frames = int(order.Photos.size());
    for (int position = 0; position < frames; ++position) {
        const TOrderPhoto& photo = order.Photos[position];
        // Photos with no copies are skipped, but position still counts them, so file numbers can
        // have gaps and progress reaches 100 only at the last photo: with 4 photos, position 1
        // reports 50.
        if (photo.Info.Copies == 0) continue;
        const std::string variant = VariantName(photo.Info);
        // Variants are compared ignoring case, so names differing only in case share one directory
        // and MKD is not repeated.
        const bool made = std::any_of(variants.begin(), variants.end(), [&](const std::string& other) {
            return plat::EqualsIgnoringCase(other, variant);
        });
        if (!made) {
            ftp.MakeDir(variant);
            variants.push_back(variant);
        }
        ftp.ChangeDir(variant);
        ftp.Put(photo.Path, PhotoFileName(position, photo.Info.Copies, photo.FileName));
        ++report.Sent;
        ftp.ChangeDirUp();
        if (events.Progress) events.Progress((position + 1) * 100 / frames);
    }
}

}  // namespace

// Day-month-year, an underscore, then hours, minutes, seconds and milliseconds, each zero-padded,
// in local time.
std::string OrderDirectoryName(plat::TWallTime time) {
    const plat::TLocalTime local = plat::LocalTime(time);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d_%02d%02d%02d%03d", local.Date.Day, local.Date.Month,
                  local.Date.Year, local.Hour, local.Minute, local.Second, local.Millisecond);
    return text;
}

std::string VariantName(const PhotoInfo& info) {
    const auto [first, second] = GetProductSizeMM(info.ProductCode);
    const std::string_view product = IsGiftCode(info.ProductCode) ? GetProductSuffix(info.ProductCode)
                                                                   : GetPaperSuffix(info.Paper);
    return std::to_string(unsigned(first)) + "x" + std::to_string(unsigned(second)) + std::string(product) +
           std::string(GetColorSuffix(info.ColorMode)) + std::string(GetCropSuffix(info.CropMode));
}

std::string PhotoFileName(int position, int copies, const std::string& fileName) {
    std::string number = std::to_string(position);
    // Positions are padded to three digits: position 7 with 2 copies of "IMG.jpg" gives
    // "007_2.jpg". A position of 1000 or more keeps all its digits.
    if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    return number + "_" + std::to_string(copies) + Extension(fileName);
}

std::string OrderText(const std::string& comment, const std::string& location) {
    // A blank line separates the comment from the location; the whole is trimmed, then converted
    // from UTF-8 to CP1250.
    return plat::Utf8ToCp1250(TrimText(comment + "\r\n\r\n" + location));
}

int PhotosToSend(const TOrder& order) {
    return int(std::count_if(order.Photos.begin(), order.Photos.end(),
                             [](const TOrderPhoto& photo) { return photo.Info.Copies != 0; }));
}

TUploadReport UploadOrder(plat::TFtpClient& ftp, const TOrder& order, plat::TWallTime when,
                          const std::string& programDir, const TUploadEvents& events) {
    TUploadReport report;
    // The count is taken before connecting, so a failed connection still reports how many were
    // due.
    report.ToSend = PhotosToSend(order);
    if (events.Progress) events.Progress(0);
    try {
        ftp.Connect();
        if (events.LoggedIn) events.LoggedIn();
        const std::string orderName = OrderDirectoryName(when);
        ftp.ChangeDir(FtpRoot);
        ftp.MakeDir(orderName);
        ftp.ChangeDir(orderName);
        UploadPhotos(ftp, order, report, events);
        // The order directory is re-entered from the root rather than relying on where the photo
        // loop left the client.
        ftp.ChangeDir(FtpRoot);
        ftp.ChangeDir(orderName);
        const std::string text = OrderText(order.Comment, order.Location);
        // The local copy is written before the text is sent.
        KeepLocalCopy(programDir + orderName + ".txt", text);
        ftp.Put(std::string_view(text), orderName + ".txt");
        report.TextSent = true;
        // Whatever the server says to QUIT, the order is complete.
        ftp.Quit();
    } catch (const plat::Exception& e) {
        report.Error = e.Message();
        // Whether the login was denied is recorded so SendOrder can mark a stored account as
        // refused.
        report.LoginRefused = ftp.LoginDenied();
        if (ftp.Connected()) ftp.Disconnect();
    }
    return report;
}

void ReportUpload(const TUploadReport& report) {
    // The error is shown first, then the counts: 3 of 5 sent shows "3 z 5".
    if (!report.Error.empty()) ErrorMsg("Błąd połączenia z serwerem FTP (" + report.Error + ").");
    if (report.Sent == report.ToSend && report.TextSent)
        NotifyMsg("Twoje pliki zostały pomyślnie zapisane na serwerze.");
    else if (report.Sent > 0)
        NotifyMsg("Udało się wysłać " + std::to_string(unsigned(report.Sent)) + " z " +
                  std::to_string(unsigned(report.ToSend)) + " plików.");
    else
        WarnMsg("Nie można było wysłać plików z powodu błędów.");
}

void SendOrder(const TOrder& order, MySettings& settings, TSendState& state, const TSendHooks& hooks,
               const std::string& programDir) {
    if (PhotosToSend(order) == 0) {
        ErrorMsg("Aby wysłać zdjęcia, przynajmniej jedno z nich musi mieć ustawioną ilość kopii na więcej niż 0.");
        return;
    }
    // The stored account is used only when both parts are set and it has not been refused before.
    const bool stored = !settings.Login.empty() && !settings.Password.empty() && !state.StoredAccountRefused;
    std::string login = settings.Login;
    std::string password = settings.Password;
    if (!stored) {
        const std::optional<TLoginAnswer> answer = hooks.AskLogin(settings.Login);
        if (!answer) return;
        login = answer->Login;
        password = answer->Password;
        state.Remember = answer->Remember;
    }

    plat::TFtpClient ftp;
    ftp.Host = FtpHost;
    ftp.Username = login;
    ftp.Password = password;
    TUploadEvents events;
    events.Progress = hooks.Progress;
    // Runs only after Connect succeeds. A working stored account clears the refused flag. A typed
    // account is saved only when Remember is set.
    events.LoggedIn = [&] {
        if (stored) state.StoredAccountRefused = false;
        if (!state.Remember) return;
        settings.Login = login;
        settings.Password = password;
        state.StoredAccountRefused = false;
    };
    if (hooks.Uploading) hooks.Uploading(true);
    const TUploadReport report = UploadOrder(ftp, order, plat::Now(), programDir, events);
    if (hooks.Uploading) hooks.Uploading(false);
    // The refusal is pinned to the stored account only when that is the account just tried.
    if (report.LoginRefused && login == settings.Login && password == settings.Password)
        state.StoredAccountRefused = true;
    ReportUpload(report);
}
