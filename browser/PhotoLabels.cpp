/*
 * Turns photo counts and byte totals into the main window's label texts.
 */
#include "browser/PhotoLabels.h"

#include <cmath>

#include "platform/Locale.h"

std::string CountLabelText(unsigned count, int64_t totalBytes) {
    // Dividing by 1048576 (1024 × 1024) gives megabytes; for example, 1572864 bytes shows as 1,50.
    return std::to_string(count) + " / " + plat::FormatNumber(double(totalBytes) / 1048576.0, 2) + " MB";
}

std::string SizeLabelText(int64_t bytes) { return std::to_string(bytes / 1024) + "KB"; }

std::string ListSizeText(int64_t bytes) {
    return std::to_string(std::llround(double(bytes) / 1024.0)) + "KB";
}
