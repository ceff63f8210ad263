#pragma once
// The main window's label texts for the folder and the photo.
#include <cstdint>
#include <string>

// "3 / 1,50 MB": the number of photos and their total size in megabytes, in the user's locale.
std::string CountLabelText(unsigned count, int64_t totalBytes);
// "1KB" for 1537 bytes: whole kilobytes, truncated, no blank.
std::string SizeLabelText(int64_t bytes);
// "2KB" for 1537 bytes: the list view's size column, rounded to the nearest kilobyte.
std::string ListSizeText(int64_t bytes);
