#pragma once
// The photo information dialog's figures and the comment file beside a photo.
#include <cstdint>
#include <string>

#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

// The photo's type named from the file's first bytes: "Obraz JPEG", "Obraz PNG", "Obraz BMP",
// "Obraz TIFF" (also "Obraz GIF"); "???" when the file cannot be read or is none of these.
std::string PhotoTypeText(const std::string& path);
// The file's last change as "dd-mm-yyyy, hh:mm" in local time; "???" when it cannot be read.
std::string LastChangeText(const std::string& path);
// The file size in whole kilobytes: "1 KB" for 1537 bytes.
std::string FileSizeKBText(int64_t bytes);

// The comment file: the photo's full name with ".txt" appended.
std::string CommentFilePath(const std::string& photoPath);
// Writes the comment (UTF-8, nothing added) into the comment file, replacing it whole or not at
// all; false when it cannot be written.
bool WriteCommentFile(const std::string& photoPath, const std::string& comment);

inline constexpr const char* kCommentNotSavedText = "Nie można było zapisać komentarza.";

class TInfoWnd : public plat::TForm {
  public:
    explicit TInfoWnd(plat::TControl* owner);

    plat::TLabel* LName = nullptr;
    plat::TLabel* LDirectory = nullptr;
    plat::TLabel* LType = nullptr;
    plat::TLabel* LDimensions = nullptr;
    plat::TLabel* LSize = nullptr;
    plat::TLabel* LLastChange = nullptr;
    plat::TMemo* MComment = nullptr;
    plat::TImage* IOK = nullptr;
    plat::TImage* ICancel = nullptr;

    void IOKClick(plat::TObject* Sender);
    void ICancelClick(plat::TObject* Sender);
    // Closing the window any other way than OK (its frame, Esc) counts as Cancel.
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
};

extern TInfoWnd* InfoWnd;
