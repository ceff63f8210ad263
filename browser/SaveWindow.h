#pragma once
// Saving the open photo: the save window (folder, file name, JPEG quality) and its file-name rules.
#include <string>

#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class PxImage;
class TTrackBarEx;

// The name under which JPEG data may be written: a name whose extension is ".jpg", ".jpeg" or
// ".jpe" (any letter case) stays, any other extension is replaced by ".jpg", and a name without
// one gets ".jpg" appended, so JPEG data never goes out under another format's extension.
std::string JpegFileName(const std::string& name);
// A plain file name in the open folder: not empty, no "/" or "\", not "." or "..".
bool IsValidFileName(const std::string& name);
// Writes the photo as JPEG at the quality (0 to 100). The file is replaced only when the whole new
// content is written: a failure leaves an existing file as it was. False on any failure.
bool SaveJpeg(PxImage& photo, const std::string& path, int quality);

inline constexpr const char* kInvalidFileNameText = "Nieprawidłowa nazwa pliku.";
inline constexpr const char* kSaveFailedText = "Zapis do pliku nie powiódł się.";

class TSaveWnd : public plat::TForm {
  public:
    explicit TSaveWnd(plat::TControl* owner);

    plat::TLabel* LDirectory = nullptr;
    plat::TEdit* EFile = nullptr;
    plat::TPanel* PQuality = nullptr;
    plat::TLabel* LQuality = nullptr;
    plat::TImage* IOK = nullptr;
    plat::TImage* ICancel = nullptr;
    TTrackBarEx* QualityBar = nullptr;

    // Before each showing: the folder, the offered name, and the quality back at 80.
    void Prepare(const std::string& folder, const std::string& fileName);
    std::string FileName() const;
    int Quality() const;

    void IOKClick(plat::TObject* Sender);
    void ICancelClick(plat::TObject* Sender);
    // Closing the window any other way than OK (its frame, Esc) counts as Cancel.
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
    void TBQualityChange(plat::TObject* Sender);
};

extern TSaveWnd* SaveWnd;
