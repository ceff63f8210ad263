#include "browser/ThumbnailLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/PxFile.h"
#include "image/PxImageJPG.h"
#include "platform/FileStream.h"

void FitThumbRect(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight, plat::TRect& rect) {
    const double w = width, h = height, W = boxWidth, H = boxHeight;
    // With a 0 x 0 picture both quotients are NaN, every comparison is false and the box is taken whole.
    if (W / H < w / h) {
        rect.Right = rect.Left + static_cast<int>(boxWidth);
        const int g = static_cast<int>(W * h / w + 0.5);
        rect.Top += (static_cast<int>(boxHeight) - g) / 2;
        rect.Bottom = rect.Top + g;
    } else if (H / W < h / w) {
        rect.Bottom = rect.Top + static_cast<int>(boxHeight);
        const int g = static_cast<int>(H * w / h + 0.5);
        rect.Left += (static_cast<int>(boxWidth) - g) / 2;
        rect.Right = rect.Left + g;
    } else {
        rect.Right = rect.Left + static_cast<int>(boxWidth);
        rect.Bottom = rect.Top + static_cast<int>(boxHeight);
    }
}

plat::TPoint ThumbDrawnSize(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight) {
    plat::TRect rect;
    FitThumbRect(width, height, boxWidth, boxHeight, rect);
    return {rect.Width() + 1, rect.Height() + 1};
}

namespace {

// Where each target column (or row) takes its source pixels: [Start, End), never empty.
struct Span {
    int32_t Start;
    int32_t End;
};

std::vector<Span> MakeSpans(int32_t source, int32_t target) {
    std::vector<Span> spans(static_cast<size_t>(target));
    for (int32_t i = 0; i < target; ++i) {
        const auto start = static_cast<int32_t>(int64_t(i) * source / target);
        const auto end = static_cast<int32_t>(int64_t(i + 1) * source / target);
        spans[static_cast<size_t>(i)] = {start, std::max(end, start + 1)};
    }
    return spans;
}

// Row y of the source as blue-green-red triplets: the row itself for 24 bits, else expanded into buffer.
const uint8_t* RowAsBgr(const PxImage& image, int32_t y, std::vector<uint8_t>& buffer) {
    if (image.GetBpp() == 24) return image.GetRowPointer(y);
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
        const RGBQUAD c = image.GetPixelColorUnchecked(x, y, false);
        buffer[3 * size_t(x)] = c.rgbBlue;
        buffer[3 * size_t(x) + 1] = c.rgbGreen;
        buffer[3 * size_t(x) + 2] = c.rgbRed;
    }
    return buffer.data();
}

// Adds the column spans of one source row into the per-target-column sums.
void AddRow(const uint8_t* row, const std::vector<Span>& columns, std::vector<uint64_t>& sums) {
    for (size_t i = 0; i < columns.size(); ++i) {
        uint32_t b = 0, g = 0, r = 0;
        for (int32_t x = columns[i].Start; x < columns[i].End; ++x) {
            b += row[3 * x];
            g += row[3 * x + 1];
            r += row[3 * x + 2];
        }
        sums[3 * i] += b;
        sums[3 * i + 1] += g;
        sums[3 * i + 2] += r;
    }
}

}  // namespace

std::unique_ptr<PxImage> ShrinkToSize(const PxImage& source, int32_t width, int32_t height) {
    if (!source.IsValid() || width <= 0 || height <= 0) return nullptr;
    auto target = std::make_unique<PxImage>(uint32_t(width), uint32_t(height), 24u, source.GetFormat());
    if (!target->IsValid()) return nullptr;
    const std::vector<Span> columns = MakeSpans(source.GetWidth(), width);
    const std::vector<Span> rows = MakeSpans(source.GetHeight(), height);
    std::vector<uint8_t> expanded(3 * size_t(source.GetWidth()));
    std::vector<uint64_t> sums(3 * size_t(width));
    for (int32_t ty = 0; ty < height; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span rowSpan = rows[size_t(ty)];
        for (int32_t y = rowSpan.Start; y < rowSpan.End; ++y)
            AddRow(RowAsBgr(source, y, expanded), columns, sums);
        uint8_t* out = target->GetRowPointer(ty);
        for (int32_t tx = 0; tx < width; ++tx) {
            const uint64_t area = uint64_t(columns[size_t(tx)].End - columns[size_t(tx)].Start) *
                                  uint64_t(rowSpan.End - rowSpan.Start);
            for (int k = 0; k < 3; ++k)
                out[3 * tx + k] = static_cast<uint8_t>((sums[3 * size_t(tx) + k] + area / 2) / area);
        }
    }
    return target;
}

namespace {

bool StartsLikeJpeg(PxFile& stream) {
    uint8_t magic[2] = {};
    const bool jpeg = stream.Read(magic, 1, 2) == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
    stream.Seek(0, 0);
    return jpeg;
}

std::unique_ptr<PxImageJPG> DecodeJpeg(PxFile& stream, uint8_t scale) {
    auto image = std::make_unique<PxImageJPG>();
    image->SetDecodeScale(scale);
    if (!image->Decode(&stream)) return nullptr;
    return image;
}

// Same proportions within 1 %: a thumbnail with bars above and below would show the bars.
bool SameProportions(int64_t w1, int64_t h1, int64_t w2, int64_t h2) {
    return std::llabs(w1 * h2 - w2 * h1) * 100 <= w2 * h1;
}

// The embedded Exif thumbnail when it can stand for the photo at the drawn size.
std::unique_ptr<PxImage> ExifThumbnail(const PxExifRecord& record, plat::TPoint drawn) {
    if (!record.ThumbnailPointer || record.ThumbnailSize == 0) return nullptr;
    std::vector<uint8_t> bytes(record.ThumbnailPointer, record.ThumbnailPointer + record.ThumbnailSize);
    PxMemFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::unique_ptr<PxImageJPG> thumb = DecodeJpeg(stream, 1);
    if (!thumb || thumb->GetWidth() < drawn.x || thumb->GetHeight() < drawn.y) return nullptr;
    if (!SameProportions(thumb->GetWidth(), thumb->GetHeight(), record.Width, record.Height)) return nullptr;
    return thumb;
}

// The largest DCT scale denominator whose output still covers the drawn size.
uint8_t JpegScaleFor(const PxExifRecord& record, plat::TPoint drawn) {
    for (uint8_t d : {8, 4, 2}) {
        if ((record.Width + d - 1) / d >= drawn.x && (record.Height + d - 1) / d >= drawn.y) return d;
    }
    return 1;
}

// A JPEG through its Exif thumbnail or a scaled decode; false when it does not decode as a JPEG.
bool ThumbnailFromJpeg(PxFile& stream, const ThumbJob& job, ThumbResult& result) {
    PxImageJPG::PxExifInfo info;
    if (!info.ReadSections(&stream, PxImageJPG::PxExifInfo::kReadExif)) return false;
    const PxExifRecord& record = info.Record();
    if (record.Width <= 0 || record.Height <= 0) return false;
    const plat::TPoint drawn = ThumbDrawnSize(record.Width, record.Height, job.BoxWidth, job.BoxHeight);
    std::unique_ptr<PxImage> picture = ExifThumbnail(record, drawn);
    if (!picture && stream.Seek(0, 0)) picture = DecodeJpeg(stream, JpegScaleFor(record, drawn));
    if (!picture) return false;
    result.ImageWidth = record.Width;
    result.ImageHeight = record.Height;
    result.Picture = ShrinkToSize(*picture, drawn.x, drawn.y);
    return true;
}

void ThumbnailFromLibrary(const ThumbJob& job, ThumbResult& result) {
    PxImage image;
    if (!image.Load(job.Path, PXIMAGE_FORMAT_UNKNOWN)) return;
    result.ImageWidth = image.GetWidth();
    result.ImageHeight = image.GetHeight();
    const plat::TPoint drawn =
        ThumbDrawnSize(image.GetWidth(), image.GetHeight(), job.BoxWidth, job.BoxHeight);
    result.Picture = ShrinkToSize(image, drawn.x, drawn.y);
}

}  // namespace

ThumbResult MakeThumbnail(const ThumbJob& job) {
    ThumbResult result;
    result.Index = job.Index;
    result.Generation = job.Generation;
    plat::TReadFile file = plat::OpenForReading(job.Path);
    if (!file.Stream) return result;
    result.Opened = true;
    result.FileSize = file.Size;
    PxIOFile stream(file.Stream.get());
    if (StartsLikeJpeg(stream) && ThumbnailFromJpeg(stream, job, result)) return result;
    file.Stream.reset();
    ThumbnailFromLibrary(job, result);
    return result;
}

ThumbnailLoader::ThumbnailLoader(unsigned workers)
    : WorkerCount(workers ? workers : std::max(1u, std::thread::hardware_concurrency())) {}

ThumbnailLoader::~ThumbnailLoader() { NewGeneration(); }

uint64_t ThumbnailLoader::NewGeneration() {
    {
        std::lock_guard lock(Mutex);
        ++CurrentGeneration;
        Queue.clear();
        Results.clear();
        Submitted.clear();
    }
    StopWorkers();
    return Generation();
}

uint64_t ThumbnailLoader::Generation() const {
    std::lock_guard lock(Mutex);
    return CurrentGeneration;
}

void ThumbnailLoader::StopWorkers() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    JobReady.notify_all();
    ResultReady.notify_all();
    for (std::thread& worker : Workers) worker.join();
    Workers.clear();
    std::lock_guard lock(Mutex);
    Stopping = false;
}

void ThumbnailLoader::Submit(ThumbJob job) {
    {
        std::lock_guard lock(Mutex);
        if (job.Generation != CurrentGeneration || !Submitted.insert(job.Index).second) return;
        Queue.push_back(std::move(job));
    }
    // Workers are only ever started and joined by the thread that owns the loader.
    if (Workers.empty()) {
        for (unsigned i = 0; i < WorkerCount; ++i) Workers.emplace_back(&ThumbnailLoader::Work, this);
    }
    JobReady.notify_one();
}

std::unique_ptr<ThumbResult> ThumbnailLoader::Take(uint64_t generation, int index) {
    std::unique_lock lock(Mutex);
    if (generation != CurrentGeneration || !Submitted.contains(index)) return nullptr;
    ResultReady.wait(lock, [&] { return Results.contains(index); });
    std::unique_ptr<ThumbResult> result = std::move(Results[index]);
    Results.erase(index);
    Submitted.erase(index);
    return result;
}

void ThumbnailLoader::Work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        JobReady.wait(lock, [&] { return Stopping || !Queue.empty(); });
        if (Stopping) return;
        const ThumbJob job = std::move(Queue.front());
        Queue.pop_front();
        lock.unlock();
        auto result = std::make_unique<ThumbResult>();
        try {
            *result = MakeThumbnail(job);
        } catch (const std::exception&) {
            // A picture that cannot be made (out of memory) is a file that does not load: the control
            // skips it, and the user-interface thread waiting for this index is never left hanging.
            result->Index = job.Index;
            result->Generation = job.Generation;
        }
        lock.lock();
        if (result->Generation != CurrentGeneration) continue;
        Results[job.Index] = std::move(result);
        ResultReady.notify_all();
    }
}
