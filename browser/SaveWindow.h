#pragma once
// Saving the open photo: the file-name rules of the save window.
#include <string>

class PxImage;

// The name under which JPEG data may be written: a name whose extension is ".jpg", ".jpeg" or
// ".jpe" (any letter case) stays, any other extension is replaced by ".jpg", and a name without
// one gets ".jpg" appended, so JPEG data never goes out under another format's extension.
std::string JpegFileName(const std::string& name);
// A plain file name in the open folder: not empty, no "/" or "\", not "." or "..".
bool IsValidFileName(const std::string& name);
// Leading and trailing blanks and control characters removed.
std::string TrimName(const std::string& name);

// The refusal shown when a name is not a plain file name; the dialog stays open.
inline constexpr const char* kInvalidFileNameText = "Nieprawidłowa nazwa pliku.";

// Writes the photo as JPEG at the quality (0 to 100). The file is replaced only when the whole new
// content is written: a failure leaves an existing file as it was. False on any failure.
bool SaveJpeg(PxImage& photo, const std::string& path, int quality);

inline constexpr const char* kSaveFailedText = "Zapis do pliku nie powiódł się.";
