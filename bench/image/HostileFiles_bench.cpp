// Small files that declare huge pictures, opened and made into grid thumbnails, each beside the same
// reader on a normal photo: a few hundred bytes must cost no more than a fraction of a second and a
// bounded amount of memory, whether the file is refused or opens. Goal: every hostile case under
// 0.5 s and 300 MiB.
//
// Cases: TIFF files of 222 bytes declaring 65535 x 32000 at 1 bit (G4), 9000 x 9000 grey and
// 7900 x 7900 RGB, and an 818-byte G3 file of 39211 x 54 pixels with five 1-bit samples (read as Lab
// colours) found by the TIFF fuzz target; sound white pictures of one strip squeezed by zstd and LZMA
// into a few kilobytes (15000 x 15000 grey, 8000 x 8000 RGB); GIF files whose LZW data is as compact
// as the format allows (one frame of 14000 x 14000 or 16384 x 16384, and a true-colour picture of
// 8192 x 8192 built from two frames); JPEG files of a few hundred bytes whose frame says
// 65500 x 65500 or 9000 x 9000 (baseline and progressive); and a sound 255 KB PNG of a blank
// 65535 x 32000 1-bit picture, which opens and whose thumbnail must cost no more than a few times its
// decoding; and enhanced metafiles of 8192 x 8192 holding one record: an ALPHABLEND or a cropped
// STRETCHDIBITS of a 4096 x 4096 RLE8 bitmap whose codes end at once (1.3 KB), or a PATINVERT blit
// over 5100 x 5100 (208 bytes), made once by a small generator. The hostile TIFF and JPEG files are
// the test fixtures and fuzz seeds; the PNG and the 3000 x 2000 normal photos (JPEG, LZW TIFF, PNG,
// GIF) are made once per run in a folder of this process's own.
//
// The time is the processor time of one open or thumbnail in this process. Peak memory is measured
// in a process of its own: the benchmark runs itself as
// `HostileFiles_bench --peak open|thumb <file> <format> <result file>` and reports that process's
// peak resident set (peak_MiB, its libraries included). refused is 1 when the reader refused the
// file, with the error text on the console.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/LibjpegPeer.h"
#include "image/PxImage.h"
#include "image/PxThumbnail.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(ORVELLE_BENCH_DIR) / ".." / "tests" / "data" / "image";

// The box of the main window's grid.
constexpr uint32_t kThumbBox = 68;

struct Inputs {
    fs::path folder, jpeg, tiff, png, gif, blankPng;
    Inputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_hostile_bench_" + std::to_string(::getpid()));
        const std::string photo = "/usr/bin/convert rose: -resize 3000x2000! -attenuate 0.4 +noise Gaussian ";
        jpeg = folder / "photo_3000x2000.jpg";
        tiff = folder / "photo_3000x2000.tif";
        png = folder / "photo_3000x2000.png";
        gif = folder / "photo_3000x2000.gif";
        blankPng = folder / "blank_65535x32000.png";
        const bool made = bench::MakeOnce(jpeg, photo + "-quality 90 " + bench::Quoted(jpeg)) &&
                          bench::MakeOnce(tiff, photo + "-compress LZW " + bench::Quoted(tiff)) &&
                          bench::MakeOnce(png, photo + bench::Quoted(png)) &&
                          bench::MakeOnce(gif, photo + bench::Quoted(gif)) &&
                          bench::MakeOnce(blankPng, BlankPngCommand(blankPng));
        if (!made) std::fprintf(stderr, "could not make the inputs in %s\n", folder.c_str());
    }
    ~Inputs() { fs::remove_all(folder); }

    // A 1-bit grey PNG of 65535 x 32000 white pixels: IHDR, the rows deflated at level 9, IEND.
    static std::string BlankPngCommand(const fs::path& out) {
        return "/usr/bin/python3 -c \""
               "import struct, zlib\n"
               "def chunk(kind, data):\n"
               "    body = kind + data\n"
               "    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))\n"
               "w, h = 65535, 32000\n"
               "z = zlib.compressobj(9)\n"
               "row = b'\\\\0' + b'\\\\xff' * ((w + 7) // 8)\n"
               "data = b''.join(z.compress(row) for _ in range(h)) + z.flush()\n"
               "png = b'\\\\x89PNG\\\\r\\\\n\\\\x1a\\\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 1, "
               "0, 0, 0, 0))\n"
               "png += chunk(b'IDAT', data) + chunk(b'IEND', b'')\n"
               "open('" +
               out.string() + "', 'wb').write(png)\"";
    }
};

const Inputs& TheInputs() {
    static const Inputs inputs;
    return inputs;
}

// Opens the file as the editor does: one load with its format named, which tries the other formats
// itself when the file is not of that one; true when it opened, else the reason it was refused.
bool Open(const std::string& file, uint32_t format, std::string& error) {
    PxImage image;
    if (image.Load(file, format)) return true;
    error = image.GetLastErrorText();
    return false;
}

bool Thumbnail(const std::string& file) {
    return MakeThumbnail(file, kThumbBox, kThumbBox).Picture != nullptr;
}

bool PeerDecode(const std::string& file, uint32_t format);  // the format's library on its own

// The operation a row names: "open", "thumb", or "peer" (the file decoded by its library alone).
bool Perform(const std::string& operation, const std::string& file, uint32_t format, std::string& error) {
    if (operation == "open") return Open(file, format, error);
    if (operation == "peer") return PeerDecode(file, format);
    return Thumbnail(file);
}

// The peak resident set, in MiB, of a process of its own doing the one operation; negative on failure.
// The process writes its own high-water mark: the rusage of a spawned child would include the parent's
// peak, which the child's address space had until it started the program.
double PeakMiB(const std::string& operation, const std::string& file, uint32_t format) {
    const fs::path result = TheInputs().folder / "peak.txt";
    std::vector<std::string> args = {fs::read_symlink("/proc/self/exe").string(),
                                     "--peak",
                                     operation,
                                     file,
                                     std::to_string(format),
                                     result.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    double kib = -1024;
    std::ifstream(result) >> kib;
    return kib / 1024.0;
}

void Run(benchmark::State& state, const std::string& operation, const fs::path& file, uint32_t format) {
    if (!fs::exists(file)) {
        state.SkipWithError(("no input " + file.string()).c_str());
        return;
    }
    bool ok = false;
    std::string error;
    for (auto _ : state) {
        const double start = bench::OwnCpuSeconds();
        ok = Perform(operation, file.string(), format, error);
        state.SetIterationTime(bench::OwnCpuSeconds() - start);
    }
    state.counters["refused"] = ok ? 0 : 1;
    state.counters["peak_MiB"] = PeakMiB(operation, file.string(), format);
    if (!error.empty()) state.SetLabel(error);
}

struct Case {
    const char* name;
    const char* operation;  // "open", "thumb" or "peer"
    fs::path (*file)();
    uint32_t format;
};

fs::path Fixture(const char* name) { return kData / name; }

const Case kCases[] = {
    {"TIF_normal_3000x2000_lzw", "open", [] { return TheInputs().tiff; }, PXIMAGE_FORMAT_TIF},
    {"TIF_normal_3000x2000_lzw", "thumb", [] { return TheInputs().tiff; }, PXIMAGE_FORMAT_TIF},
    {"TIF_g4_65535x32000_222B", "open", [] { return Fixture("tif/hostile/g4_huge.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_65535x32000_222B", "thumb", [] { return Fixture("tif/hostile/g4_huge.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_grey_9000x9000_222B", "open", [] { return Fixture("tif/hostile/grey_huge.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_grey_9000x9000_222B", "thumb", [] { return Fixture("tif/hostile/grey_huge.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_rgb_7900x7900_228B", "open", [] { return Fixture("tif/hostile/rgb_huge.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_lab_1bit_5samples_39211x54_818B", "open",
     [] {
         return fs::path(ORVELLE_BENCH_DIR) / ".." / "fuzz" / "corpus" / "Tif" / "slow_lab_1bit_39211x54.tif";
     },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_blank_65535x4000_626B", "thumb", [] { return Fixture("tif/hostile/g4_blank_wide.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_grey_white_zstd_15000x15000_7KB", "open", [] { return Fixture("tif/hostile/grey_white_zstd.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_grey_white_zstd_15000x15000_7KB", "thumb",
     [] { return Fixture("tif/hostile/grey_white_zstd.tif"); }, PXIMAGE_FORMAT_TIF},
    {"TIF_grey_white_lzma_15000x15000_33KB", "open",
     [] { return Fixture("tif/hostile/grey_white_lzma.tif"); }, PXIMAGE_FORMAT_TIF},
    {"TIF_grey_white_lzma_15000x15000_33KB", "thumb",
     [] { return Fixture("tif/hostile/grey_white_lzma.tif"); }, PXIMAGE_FORMAT_TIF},
    {"TIF_rgb_white_zstd_8000x8000_6KB", "open", [] { return Fixture("tif/hostile/rgb_white_zstd.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_rgb_white_zstd_8000x8000_6KB", "thumb", [] { return Fixture("tif/hostile/rgb_white_zstd.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_rgb_white_lzma_8000x8000_28KB", "open", [] { return Fixture("tif/hostile/rgb_white_lzma.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_rgb_white_lzma_8000x8000_28KB", "thumb", [] { return Fixture("tif/hostile/rgb_white_lzma.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"GIF_normal_3000x2000", "open", [] { return TheInputs().gif; }, PXIMAGE_FORMAT_GIF},
    {"GIF_normal_3000x2000", "thumb", [] { return TheInputs().gif; }, PXIMAGE_FORMAT_GIF},
    {"GIF_runs_14000x14000_80KB", "open", [] { return Fixture("gif/hostile/runs_14000.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_runs_14000x14000_80KB", "thumb", [] { return Fixture("gif/hostile/runs_14000.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_runs_16384x16384_109KB", "open", [] { return Fixture("gif/hostile/runs_16384.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_runs_16384x16384_109KB", "thumb", [] { return Fixture("gif/hostile/runs_16384.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_truecolour_8192x8192_55KB", "open", [] { return Fixture("gif/hostile/truecolour_8192.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_truecolour_8192x8192_55KB", "thumb", [] { return Fixture("gif/hostile/truecolour_8192.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"JPG_normal_3000x2000", "open", [] { return TheInputs().jpeg; }, PXIMAGE_FORMAT_JPG},
    {"JPG_normal_3000x2000", "thumb", [] { return TheInputs().jpeg; }, PXIMAGE_FORMAT_JPG},
    {"JPG_65500x65500_661B", "open", [] { return Fixture("jpg/tiny_65500.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_65500x65500_661B", "thumb", [] { return Fixture("jpg/tiny_65500.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_9000x9000_661B", "open", [] { return Fixture("jpg/tiny_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_progressive_9000x9000_558B", "open", [] { return Fixture("jpg/tiny_progressive_9000.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_progressive_9000x9000_558B", "thumb", [] { return Fixture("jpg/tiny_progressive_9000.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"PNG_normal_3000x2000", "open", [] { return TheInputs().png; }, PXIMAGE_FORMAT_PNG},
    {"PNG_normal_3000x2000", "thumb", [] { return TheInputs().png; }, PXIMAGE_FORMAT_PNG},
    {"PNG_blank_1bit_65535x32000", "open", [] { return TheInputs().blankPng; }, PXIMAGE_FORMAT_PNG},
    {"PNG_blank_1bit_65535x32000", "thumb", [] { return TheInputs().blankPng; }, PXIMAGE_FORMAT_PNG},
};

// ---- JPEG files that ask for more than their bytes warrant, beside real photos of 9000 x 9000 ----

// A real photo of 9000 x 9000 (ImageMagick's rose stretched to 9000 x 1000 with grain, stacked nine
// times, each band shifted), baseline and progressive, and the baseline one cut in half; made once.
struct JpegInputs {
    fs::path folder, photo, progressive, cut;
    JpegInputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_hostile_jpeg_bench");
        photo = folder / "photo_9000x9000.jpg";
        progressive = folder / "photo_9000x9000_progressive.jpg";
        cut = folder / "photo_9000x9000_cut_half.jpg";
        const fs::path band = folder / "band.ppm";
        const std::string stack = "/usr/bin/python3 -c \""
                                  "import sys\n"
                                  "d = open('" + band.string() + "', 'rb').read().split(b'\\\\n', 3)[3]\n"
                                  "w = 9000 * 3\n"
                                  "out = sys.stdout.buffer\n"
                                  "out.write(b'P6\\\\n9000 9000\\\\n255\\\\n')\n"
                                  "for k in range(9):\n"
                                  "    s = k * 997 * 3\n"
                                  "    for y in range(1000):\n"
                                  "        r = d[y * w:(y + 1) * w]\n"
                                  "        out.write(r[s:] + r[:s])\" | cjpeg -quality 90 ";
        const bool made =
            bench::MakeOnce(band, "/usr/bin/convert rose: -resize 9000x1000! -attenuate 0.4 +noise Gaussian " +
                                      bench::Quoted(band)) &&
            bench::MakeOnce(photo, stack + "> " + bench::Quoted(photo)) &&
            bench::MakeOnce(progressive, stack + "-progressive > " + bench::Quoted(progressive)) &&
            bench::MakeOnce(cut, "head -c $(( $(stat -c %s " + bench::Quoted(photo) + ") / 2 )) " +
                                     bench::Quoted(photo) + " > " + bench::Quoted(cut));
        if (!made) std::fprintf(stderr, "could not make the JPEG inputs in %s\n", folder.c_str());
    }
};

const JpegInputs& TheJpegInputs() {
    static const JpegInputs inputs;
    return inputs;
}

fs::path JpegFixture(const char* name) { return kData / "jpg" / name; }

const Case kJpegCases[] = {
    {"JPG_photo_9000x9000", "open", [] { return TheJpegInputs().photo; }, PXIMAGE_FORMAT_JPG},
    {"JPG_photo_9000x9000", "thumb", [] { return TheJpegInputs().photo; }, PXIMAGE_FORMAT_JPG},
    {"JPG_photo_9000x9000_progressive", "open", [] { return TheJpegInputs().progressive; },
     PXIMAGE_FORMAT_JPG},
    {"JPG_photo_9000x9000_progressive", "thumb", [] { return TheJpegInputs().progressive; },
     PXIMAGE_FORMAT_JPG},
    {"JPG_photo_9000x9000_cut_half", "open", [] { return TheJpegInputs().cut; }, PXIMAGE_FORMAT_JPG},
    {"JPG_photo_9000x9000_cut_half", "thumb", [] { return TheJpegInputs().cut; }, PXIMAGE_FORMAT_JPG},
    {"JPG_arithmetic_progressive444_9000x9000_380B", "open",
     [] { return JpegFixture("arithmetic_progressive444_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_arithmetic_progressive444_9000x9000_380B", "thumb",
     [] { return JpegFixture("arithmetic_progressive444_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_arithmetic_progressive420_9000x9000_380B", "open",
     [] { return JpegFixture("arithmetic_progressive_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_arithmetic_progressive420_9000x9000_380B", "thumb",
     [] { return JpegFixture("arithmetic_progressive_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_arithmetic_9000x9000_245B", "open", [] { return JpegFixture("arithmetic_9000.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_arithmetic_9000x9000_245B", "thumb", [] { return JpegFixture("arithmetic_9000.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_498_scans_arithmetic_8000x8000_6KB", "open",
     [] { return JpegFixture("repeated_scan_arithmetic_8000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_498_scans_arithmetic_8000x8000_6KB", "thumb",
     [] { return JpegFixture("repeated_scan_arithmetic_8000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_498_scans_4000x4000_47KB", "open", [] { return JpegFixture("repeated_scan_4000.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_498_scans_4000x4000_47KB", "thumb", [] { return JpegFixture("repeated_scan_4000.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_progressive_9000x9000_cut_eighth_63KB", "open",
     [] { return JpegFixture("progressive_cut_eighth_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_progressive_9000x9000_cut_eighth_63KB", "thumb",
     [] { return JpegFixture("progressive_cut_eighth_9000.jpg"); }, PXIMAGE_FORMAT_JPG},
};

// ---- enhanced metafiles written record by record for the rows below ----

void Append32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

struct EmfRecord {
    uint32_t type;
    std::vector<uint32_t> fields;
};

constexpr uint32_t kFloatOne = 0x3F800000;

// An EMF of a square picture (its bounds' right and bottom in pixels, its frame's in 0.01 mm; the
// reference device 1000 pixels on 254 mm): the header, the records, then the end record.
std::vector<uint8_t> EmfOf(uint32_t bounds, uint32_t frame, uint32_t handles, const std::vector<EmfRecord>& records) {
    std::vector<EmfRecord> all = {{1, {0, 0, bounds, bounds, 0, 0, frame, frame, 0x464D4520, 0x10000, 0,
                                       uint32_t(records.size() + 2), handles, 0, 0, 0, 1000, 1000, 254, 254}}};
    all.insert(all.end(), records.begin(), records.end());
    all.push_back({14, {0, 16, 20}});
    std::vector<uint8_t> emf;
    for (const EmfRecord& r : all) {
        Append32(emf, r.type);
        Append32(emf, uint32_t(8 + 4 * r.fields.size()));
        for (const uint32_t v : r.fields) Append32(emf, v);
    }
    const uint32_t size = uint32_t(emf.size());
    std::memcpy(emf.data() + 48, &size, 4);
    return emf;
}

void WriteOnce(const fs::path& file, const std::vector<uint8_t>& bytes) {
    if (!fs::exists(file))
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---- EMF text laid out many times over: every entry of a POLYTEXTOUTW points at one string ----

// A 1000 x 1000 EMF under 100 KB: a Liberation Sans font 12 units high, then one POLYTEXTOUTW
// whose `entries` EMRTEXTs all point at the same `count` characters (and, when placed, the same
// advances, all of `advance` units), drawn at the top left or far off the picture.
std::vector<uint8_t> SharedTextEmf(uint32_t entries, uint32_t count, bool placed, uint32_t advance,
                                   bool offPicture) {
    std::vector<uint32_t> font = {1, uint32_t(-12), 0, 0, 0, 400, 0, 0};
    const char16_t face[32] = u"Liberation Sans";
    for (size_t i = 0; i < 32; i += 2) font.push_back(uint32_t(face[i]) | uint32_t(face[i + 1]) << 16);
    const uint32_t stringAt = 40 + 40 * entries, advancesAt = stringAt + 2 * count;
    // bounds, the compatible graphics mode, scales of 1.0, the entries
    std::vector<uint32_t> poly = {0, 0, 999, 999, 1, kFloatOne, kFloatOne, entries};
    const uint32_t x = offPicture ? uint32_t(-1000000) : 0;
    for (uint32_t i = 0; i < entries; ++i)
        poly.insert(poly.end(), {x, 0, count, stringAt, 0, 0, 0, 0, 0, placed ? advancesAt : 0});
    poly.insert(poly.end(), count / 2, 0x00420041);  // "AB"
    if (placed) poly.insert(poly.end(), count, advance);
    return EmfOf(999, 25400, 2, {{82, font}, {37, {1}}, {97, poly}});
}

fs::path SharedTextFile(const char* name, uint32_t entries, uint32_t count, bool placed, uint32_t advance,
                        bool offPicture) {
    const fs::path file = TheInputs().folder / name;
    WriteOnce(file, SharedTextEmf(entries, count, placed, advance, offPicture));
    return file;
}

const Case kTextCases[] = {
    {"EMF_polytextout_shared_string_96KB", "thumb",
     [] { return SharedTextFile("shared_text.emf", 2000, 8000, false, 0, false); }, PXIMAGE_FORMAT_WMF},
    {"EMF_polytextout_shared_string_off_picture_96KB", "thumb",
     [] { return SharedTextFile("shared_text_off.emf", 2000, 8000, false, 0, true); }, PXIMAGE_FORMAT_WMF},
    {"EMF_polytextout_shared_placed_string_88KB", "thumb",
     [] { return SharedTextFile("shared_placed_text.emf", 1600, 4000, true, 7, false); }, PXIMAGE_FORMAT_WMF},
    // Every character of every entry placed on the first: each one is drawn.
    {"EMF_polytextout_shared_stacked_string_88KB", "thumb",
     [] { return SharedTextFile("shared_stacked_text.emf", 1600, 4000, true, 0, false); },
     PXIMAGE_FORMAT_WMF},
};

// ---- PNG, JPEG and GIF files whose readers did work by the pixel while weighing only bytes ----

// The PNG and GIF ones (95-101 KB each) are made by their fixture scripts, once, in a folder of their
// own: interlaced PNG pages (1-bit 65535 x 12000; 8-bit 8500 x 8500 with Paeth rows) and GIF screens
// of 15800 x 15800 at 1 and 4 bits and 15600 x 15600 at 8 bits with a transparent index. The JPEG
// ones are fixtures: 241 scans refining every coefficient of a 2048 x 2048 picture, the same file as
// its own Exif thumbnail, and a sequential 4800 x 4800 coded one component per scan.
struct CodecRowInputs {
    fs::path folder;
    CodecRowInputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_hostile_codec_rows");
        const auto script = [&](const char* name) {
            return "bash " + bench::Quoted(kData / name / "hostile" / "make-fixtures.sh") + " " +
                   bench::Quoted(folder);
        };
        const bool made = bench::MakeOnce(folder / "interlaced_paeth_8500.png", script("png")) &&
                          bench::MakeOnce(folder / "screen_8bit_transparent_15600.gif", script("gif"));
        if (!made) std::fprintf(stderr, "could not make the PNG and GIF inputs in %s\n", folder.c_str());
    }
};

fs::path CodecRowInput(const char* name) {
    static const CodecRowInputs inputs;
    return inputs.folder / name;
}

const Case kCodecRowCases[] = {
    {"PNG_interlaced_1bit_65535x12000_96KB", "open",
     [] { return CodecRowInput("interlaced_1bit_65535x12000.png"); }, PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_1bit_65535x12000_96KB", "thumb",
     [] { return CodecRowInput("interlaced_1bit_65535x12000.png"); }, PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_paeth_8500x8500_100KB", "open",
     [] { return CodecRowInput("interlaced_paeth_8500.png"); }, PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_paeth_8500x8500_100KB", "thumb",
     [] { return CodecRowInput("interlaced_paeth_8500.png"); }, PXIMAGE_FORMAT_PNG},
    {"JPG_241_refining_scans_2048x2048_12KB", "open", [] { return JpegFixture("refine_241_scans_2048.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_241_refining_scans_2048x2048_12KB", "thumb",
     [] { return JpegFixture("refine_241_scans_2048.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_exif_thumbnail_241_refining_scans_25KB", "open",
     [] { return JpegFixture("exif_thumbnail_refine_241_scans_2048.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_exif_thumbnail_241_refining_scans_25KB", "thumb",
     [] { return JpegFixture("exif_thumbnail_refine_241_scans_2048.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_separate_scans_4800x4800_27KB", "thumb", [] { return JpegFixture("separate_scans_cut_4800.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"GIF_screen_1bit_15800x15800_94KB", "open", [] { return CodecRowInput("screen_1bit_15800.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_screen_1bit_15800x15800_94KB", "thumb", [] { return CodecRowInput("screen_1bit_15800.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_screen_4bit_15800x15800_95KB", "open", [] { return CodecRowInput("screen_4bit_15800.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_screen_4bit_15800x15800_95KB", "thumb", [] { return CodecRowInput("screen_4bit_15800.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_screen_8bit_transparent_15600x15600_99KB", "open",
     [] { return CodecRowInput("screen_8bit_transparent_15600.gif"); }, PXIMAGE_FORMAT_GIF},
    {"GIF_screen_8bit_transparent_15600x15600_99KB", "thumb",
     [] { return CodecRowInput("screen_8bit_transparent_15600.gif"); }, PXIMAGE_FORMAT_GIF},
};

// ---- sound pictures once weighed against their bytes, beside their libraries; a GIF's saved rectangle ----

// JPEG: a white 6000 x 4000 photo written by cjpeg with arithmetic coding (211 B), arithmetic
// progressive (70 KB), Huffman baseline and progressive. PNG: the interlaced pages of the PNG fixtures
// (A4 at 600 dpi 1-bit and grey, 4000 x 3000 colour). GIF: a 35-byte file whose 3000 x 3000 screen
// holds one pixel, and a 104 KB 16000 x 16000 interlaced frame with a transparent index that restores
// to previous (the screen it would save for the next frame is as large as the picture). The "peer"
// rows decode the same files with libjpeg or libpng alone into a picture kept whole, as ours are.
struct SoundPictureInputs {
    fs::path folder;
    SoundPictureInputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_hostile_sound_pictures");
        const fs::path white = folder / "white_6000x4000.ppm";
        const std::string ppm =
            "/usr/bin/python3 -c \"import sys; sys.stdout.buffer.write(b'P6\\\\n6000 4000"
            "\\\\n255\\\\n' + b'\\\\xff' * 6000 * 4000 * 3)\" > " +
            bench::Quoted(white);
        bool made = bench::MakeOnce(white, ppm);
        for (const auto& [name, switches] : kJpegWhites)
            made = made && bench::MakeOnce(folder / name, std::string("cjpeg ") + switches + " " +
                                                              bench::Quoted(white) + " > " +
                                                              bench::Quoted(folder / name));
        made = made &&
               bench::MakeOnce(folder / "disposal3_interlaced_16000.gif",
                               "bash " + bench::Quoted(kData / "gif" / "hostile" / "make-fixtures.sh") + " " +
                                   bench::Quoted(folder)) &&
               bench::MakeOnce(folder / "dot_3000x3000.gif", DotGifCommand(folder / "dot_3000x3000.gif"));
        if (!made) std::fprintf(stderr, "could not make the sound pictures in %s\n", folder.c_str());
    }
    static constexpr std::pair<const char*, const char*> kJpegWhites[] = {
        {"white_arithmetic.jpg", "-arithmetic"},
        {"white_arithmetic_progressive.jpg", "-arithmetic -progressive"},
        {"white_baseline.jpg", ""},
        {"white_progressive.jpg", "-progressive"},
    };
    // A GIF of a 3000 x 3000 screen with a two-colour table and one white pixel at (1500, 1000).
    static std::string DotGifCommand(const fs::path& out) {
        return "/usr/bin/python3 -c \"import struct\n"
               "head = b'GIF89a' + struct.pack('<HHBBB', 3000, 3000, 0x80, 0, 0) + bytes([0, 0, 0, 255, 255, "
               "255])\n"
               "codes = 4 | 1 << 3 | 5 << 6\n"
               "frame = b',' + struct.pack('<HHHHB', 1500, 1000, 1, 1, 0) + bytes([2, 2, codes & 255, codes "
               ">> 8, 0])\n"
               "open('" +
               out.string() + "', 'wb').write(head + frame + b';')\"";
    }
};

fs::path SoundPicture(const char* name) {
    static const SoundPictureInputs inputs;
    return inputs.folder / name;
}

fs::path PngPage(const char* name) { return kData / "png" / name; }

// libpng alone: the rows of any PNG as 8-bit samples (palettes and grey below 8 bits widened, 16 bits
// cut), interlaced files through libpng's own passes, into a picture kept whole.
bool LibpngDecode(const std::string& file) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PxBytes picture;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, in);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        picture = PxAllocZeroed(rowBytes * height);
        for (png_uint_32 y = 0; y < height; ++y) rows.push_back(picture.get() + rowBytes * y);
        png_read_image(png, rows.data());
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return ok;
}

bool PeerDecode(const std::string& file, uint32_t format) {
    if (format == PXIMAGE_FORMAT_PNG) return LibpngDecode(file);
    return bench::LibjpegDecodeFile(file, 1);
}

const Case kSoundPictureCases[] = {
    {"JPG_white_arithmetic_6000x4000_211B", "open", [] { return SoundPicture("white_arithmetic.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_white_arithmetic_6000x4000_211B", "thumb", [] { return SoundPicture("white_arithmetic.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_white_arithmetic_6000x4000_211B", "peer", [] { return SoundPicture("white_arithmetic.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_white_arithmetic_progressive_6000x4000_70KB", "open",
     [] { return SoundPicture("white_arithmetic_progressive.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_white_arithmetic_progressive_6000x4000_70KB", "thumb",
     [] { return SoundPicture("white_arithmetic_progressive.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_white_arithmetic_progressive_6000x4000_70KB", "peer",
     [] { return SoundPicture("white_arithmetic_progressive.jpg"); }, PXIMAGE_FORMAT_JPG},
    {"JPG_white_baseline_6000x4000", "open", [] { return SoundPicture("white_baseline.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_white_baseline_6000x4000", "peer", [] { return SoundPicture("white_baseline.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_white_progressive_6000x4000", "open", [] { return SoundPicture("white_progressive.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"JPG_white_progressive_6000x4000", "peer", [] { return SoundPicture("white_progressive.jpg"); },
     PXIMAGE_FORMAT_JPG},
    {"PNG_interlaced_a4_1bit_31KB", "open", [] { return PngPage("page_a4_1bit_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_a4_1bit_31KB", "thumb", [] { return PngPage("page_a4_1bit_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_a4_1bit_31KB", "peer", [] { return PngPage("page_a4_1bit_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_a4_grey_78KB", "open", [] { return PngPage("page_a4_grey_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_a4_grey_78KB", "thumb", [] { return PngPage("page_a4_grey_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_a4_grey_78KB", "peer", [] { return PngPage("page_a4_grey_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_rgb_4000x3000_49KB", "open", [] { return PngPage("page_4000x3000_rgb_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_rgb_4000x3000_49KB", "thumb",
     [] { return PngPage("page_4000x3000_rgb_interlaced.png"); }, PXIMAGE_FORMAT_PNG},
    {"PNG_interlaced_rgb_4000x3000_49KB", "peer", [] { return PngPage("page_4000x3000_rgb_interlaced.png"); },
     PXIMAGE_FORMAT_PNG},
    {"GIF_dot_on_3000x3000_35B", "open", [] { return SoundPicture("dot_3000x3000.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_dot_on_3000x3000_35B", "thumb", [] { return SoundPicture("dot_3000x3000.gif"); },
     PXIMAGE_FORMAT_GIF},
    {"GIF_disposal3_interlaced_16000x16000_104KB", "open",
     [] { return SoundPicture("disposal3_interlaced_16000.gif"); }, PXIMAGE_FORMAT_GIF},
    {"GIF_disposal3_interlaced_16000x16000_104KB", "thumb",
     [] { return SoundPicture("disposal3_interlaced_16000.gif"); }, PXIMAGE_FORMAT_GIF},
};

// ---- enhanced metafiles of 8192 x 8192 whose few records ask for work beyond their bytes ----

// An 8192 x 8192 EMF (100 pixels an inch) holding one record: ALPHABLEND at half opacity of a 4096 x 4096 RLE8 bitmap
// over the whole picture, STRETCHDIBITS of that bitmap's part from (1, 1), 4095 x 4095 (its bits
// just the end of the bitmap, so the whole file is 1.3 KB), or a PATINVERT BITBLT without a bitmap
// over 5100 x 5100.
struct MetafileInputs {
    fs::path folder, alphaBlend, croppedStretch, patInvert;
    MetafileInputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_hostile_emf_bench");
        alphaBlend = folder / "alphablend_rle8_4096_on_8192.emf";
        croppedStretch = folder / "stretchdibits_cropped_rle8_4096_on_8192.emf";
        patInvert = folder / "patinvert_5100_on_8192.emf";
        // The bitmap's header and 256 black colours, then its two bytes of bits: the end of the bitmap.
        std::vector<uint32_t> bitmap = {40, 4096, 4096, 1 | 8 << 16, 1, 2, 0, 0, 0, 0};
        const uint32_t header = uint32_t(4 * bitmap.size() + 1024);
        bitmap.resize(bitmap.size() + 256 + 1, 0);
        bitmap.back() = 0x0100;
        const std::vector<uint32_t> identity = {kFloatOne, 0, 0, kFloatOne, 0, 0};
        // bounds, destination, blend, source x and y, its transform, background, colour use, the
        // bitmap's offsets and sizes, the source size
        std::vector<uint32_t> blend = {0, 0, 8192, 8192, 0, 0, 8192, 8192, 0x800000, 0, 0};
        blend.insert(blend.end(), identity.begin(), identity.end());
        blend.insert(blend.end(), {0, 0, 108, header, 108 + header, 2, 4096, 4096});
        blend.insert(blend.end(), bitmap.begin(), bitmap.end());
        // bounds, destination, source and its size, the bitmap's offsets and sizes, colour use,
        // raster operation, destination size
        std::vector<uint32_t> stretch = {0, 0, 8192, 8192, 0, 0, 1, 1, 4095, 4095, 80, header, 80 + header, 2,
                                         0, 0xCC0020, 8192, 8192};
        stretch.insert(stretch.end(), bitmap.begin(), bitmap.end());
        std::vector<uint32_t> invert = {0, 0, 5100, 5100, 0, 0, 5100, 5100, 0x5A0049, 0, 0};
        invert.insert(invert.end(), identity.begin(), identity.end());
        invert.insert(invert.end(), 6, 0);
        WriteOnce(alphaBlend, EmfOf(8192, 208077, 1, {{114, blend}}));
        WriteOnce(croppedStretch, EmfOf(8192, 208077, 1, {{81, stretch}}));
        WriteOnce(patInvert, EmfOf(8192, 208077, 1, {{76, invert}}));
    }
};

const MetafileInputs& TheMetafileInputs() {
    static const MetafileInputs inputs;
    return inputs;
}

const Case kMetafileCases[] = {
    {"EMF_alphablend_rle8_4096_on_8192x8192_1KB", "open", [] { return TheMetafileInputs().alphaBlend; },
     PXIMAGE_FORMAT_WMF},
    {"EMF_alphablend_rle8_4096_on_8192x8192_1KB", "thumb", [] { return TheMetafileInputs().alphaBlend; },
     PXIMAGE_FORMAT_WMF},
    {"EMF_stretchdibits_cropped_rle8_4096_on_8192x8192_1KB", "open",
     [] { return TheMetafileInputs().croppedStretch; }, PXIMAGE_FORMAT_WMF},
    {"EMF_stretchdibits_cropped_rle8_4096_on_8192x8192_1KB", "thumb",
     [] { return TheMetafileInputs().croppedStretch; }, PXIMAGE_FORMAT_WMF},
    {"EMF_patinvert_5100_on_8192x8192_244B", "open", [] { return TheMetafileInputs().patInvert; },
     PXIMAGE_FORMAT_WMF},
    {"EMF_patinvert_5100_on_8192x8192_244B", "thumb", [] { return TheMetafileInputs().patInvert; },
     PXIMAGE_FORMAT_WMF},
};

// ---- metafiles weighed by their picture: sound charts, and indexed bitmaps enlarged ----

// Made once by tests/data/image/wmf/make-budget.py: an 8 KB EMF of 30 line series of 60 points on
// 3000 x 2000, a 246 KB one of 200 random walks on 1200 x 800 (both drawn whole), and a 9 KB one of
// eight STRETCHDIBITS each enlarging a 2 x 2 RLE8 bitmap over 8192 x 8192.
fs::path BudgetFile(const char* name) {
    const fs::path file = TheInputs().folder / (std::string(name) + ".emf");
    bench::MakeOnce(file, "python3 " + bench::Quoted(kData / "wmf" / "make-budget.py") + " " + name + " > " +
                              bench::Quoted(file));
    return file;
}

const Case kBudgetCases[] = {
    {"EMF_chart_30_series_3000x2000_8KB", "open", [] { return BudgetFile("chart-30x60"); },
     PXIMAGE_FORMAT_WMF},
    {"EMF_random_walks_200_1200x800_246KB", "open", [] { return BudgetFile("walks-200"); },
     PXIMAGE_FORMAT_WMF},
    {"EMF_stretchdibits_rle8_2x2_enlarged_8_times_8192x8192_9KB", "open",
     [] { return BudgetFile("stretch-rle8"); }, PXIMAGE_FORMAT_WMF},
    {"EMF_stretchdibits_rle8_2x2_enlarged_8_times_8192x8192_9KB", "thumb",
     [] { return BudgetFile("stretch-rle8"); }, PXIMAGE_FORMAT_WMF},
};

void RegisterCase(const Case& c) {
    const std::string name = std::string("BM_") + c.operation + "/" + c.name;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&c](benchmark::State& state) { Run(state, c.operation, c.file(), c.format); })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// ---- TIFF files whose cost lies after the decoder, or in strips that share one JPEG ----

// The fixtures of tests/data/image/tif/costly (made by its make-fixtures.sh): blank G4 pages with a
// 1-bit alpha sample (65535 x 32000, and in LZW 65535 x 8000), stored turned (orientation 6) and
// upright, and of 3 or 16 1-bit samples a pixel (9400 x 9400); 4600 x 4600 CIELab of two alternating
// colours; 24 strips of 2048 x 2048 that all point at one progressive JPEG of 99 scans.
fs::path CostlyTiff(const char* name) { return kData / "tif" / "costly" / name; }

const Case kTiffWorkCases[] = {
    {"TIF_g4_alpha_65535x32000_8KB", "open", [] { return CostlyTiff("g4_alpha_65535x32000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_alpha_65535x32000_8KB", "thumb", [] { return CostlyTiff("g4_alpha_65535x32000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_lzw_alpha_65535x8000_97KB", "open", [] { return CostlyTiff("lzw_alpha_65535x8000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_lzw_alpha_65535x8000_97KB", "thumb", [] { return CostlyTiff("lzw_alpha_65535x8000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_orientation6_65535x32000_4KB", "open", [] { return CostlyTiff("g4_orient6_65535x32000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_orientation6_65535x32000_4KB", "thumb", [] { return CostlyTiff("g4_orient6_65535x32000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_blank_65535x32000_4KB", "open", [] { return CostlyTiff("g4_blank_65535x32000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_blank_65535x32000_4KB", "thumb", [] { return CostlyTiff("g4_blank_65535x32000.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_3samples_9400x9400_4KB", "open", [] { return CostlyTiff("g4_3samples_9400.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_3samples_9400x9400_4KB", "thumb", [] { return CostlyTiff("g4_3samples_9400.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_16samples_9400x9400_4KB", "open", [] { return CostlyTiff("g4_16samples_9400.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_16samples_9400x9400_4KB", "thumb", [] { return CostlyTiff("g4_16samples_9400.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_lab_alternating_4600x4600_93KB", "open", [] { return CostlyTiff("lab_alternating_4600.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_lab_alternating_4600x4600_93KB", "thumb", [] { return CostlyTiff("lab_alternating_4600.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_jpeg_24strips_99scans_99KB", "open", [] { return CostlyTiff("jpeg_shared_strips_99scans.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_jpeg_24strips_99scans_99KB", "thumb", [] { return CostlyTiff("jpeg_shared_strips_99scans.tif"); },
     PXIMAGE_FORMAT_TIF},
};

// ---- TIFF pages weighed by their picture, never by their bytes ----

// Made once: sound pages that once were refused for packing tighter than a photo (a white A4 page at
// 600 dpi in zstd strips of 64 rows, 4 KB; a white 4000 x 3000 page in deflated strips stored turned,
// orientation 6; a 6000 x 4000 photo in one YCbCr JPEG strip), and a blank 16384 x 16384 grey page
// in deflated strips of 64 rows stored turned (about 260 KB), which must open without a second picture.
struct TiffPageInputs {
    fs::path folder, a4, turned, jpeg, huge;
    TiffPageInputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_hostile_tiff_pages");
        a4 = folder / "a4_600dpi_zstd.tif";
        turned = folder / "white_4000x3000_deflate_orientation6.tif";
        jpeg = folder / "photo_6000x4000_jpeg_one_strip.tif";
        huge = folder / "blank_16384x16384_deflate_orientation6.tif";
        const fs::path plain = folder / "plain.tif";
        const bool made =
            bench::MakeOnce(a4, "/usr/bin/convert -size 4960x7016 xc:white -depth 8 -compress none " +
                                    bench::Quoted(plain) + " && tiffcp -c zstd -r 64 " + bench::Quoted(plain) +
                                    " " + bench::Quoted(a4)) &&
            bench::MakeOnce(turned, "/usr/bin/convert -size 4000x3000 xc:white -depth 8 -compress zip " +
                                        bench::Quoted(turned) + " && tiffset -s 274 6 " + bench::Quoted(turned)) &&
            bench::MakeOnce(jpeg, bench::PhotoCommand("rose:", "0.4", "-depth 8 -compress none", plain) +
                                      " && tiffcp -c jpeg:90 -r 4000 " + bench::Quoted(plain) + " " +
                                      bench::Quoted(jpeg)) &&
            bench::MakeOnce(huge, BlankTurnedGreyCommand(huge));
        fs::remove(plain);
        if (!made) std::fprintf(stderr, "could not make the TIFF pages in %s\n", folder.c_str());
    }

    // 16384 x 16384 black grey, 256 strips of 64 rows each deflated apart, orientation 6.
    static std::string BlankTurnedGreyCommand(const fs::path& out) {
        return "/usr/bin/python3 -c \""
               "import struct, zlib\n"
               "side, rows = 16384, 64\n"
               "strip = zlib.compress(bytes(side * rows), 9)\n"
               "n = side // rows\n"
               "arrays = 8 + n * len(strip)\n"
               "entries = [(256, 4, 1, side), (257, 4, 1, side), (258, 3, 1, 8), (259, 3, 1, 8), (262, 3, 1, 1),\n"
               "           (273, 4, n, arrays), (274, 3, 1, 6), (277, 3, 1, 1), (278, 4, 1, rows),\n"
               "           (279, 4, n, arrays + 4 * n)]\n"
               "out = struct.pack('<2sHI', b'II', 42, arrays + 8 * n) + strip * n\n"
               "out += struct.pack('<%dI' % n, *[8 + i * len(strip) for i in range(n)])\n"
               "out += struct.pack('<%dI' % n, *[len(strip)] * n) + struct.pack('<H', len(entries))\n"
               "for tag, kind, count, value in entries:\n"
               "    out += struct.pack('<HHIHH', tag, kind, count, value, 0) if kind == 3 and count == 1 else "
               "struct.pack('<HHII', tag, kind, count, value)\n"
               "open('" +
               out.string() + "', 'wb').write(out + struct.pack('<I', 0))\"";
    }
};

const TiffPageInputs& TheTiffPages() {
    static const TiffPageInputs inputs;
    return inputs;
}

const Case kTiffPageCases[] = {
    {"TIF_sound_a4_600dpi_zstd_4KB", "open", [] { return TheTiffPages().a4; }, PXIMAGE_FORMAT_TIF},
    {"TIF_sound_a4_600dpi_zstd_4KB", "thumb", [] { return TheTiffPages().a4; }, PXIMAGE_FORMAT_TIF},
    {"TIF_sound_4000x3000_deflate_orientation6", "open", [] { return TheTiffPages().turned; },
     PXIMAGE_FORMAT_TIF},
    {"TIF_sound_4000x3000_deflate_orientation6", "thumb", [] { return TheTiffPages().turned; },
     PXIMAGE_FORMAT_TIF},
    {"TIF_sound_6000x4000_jpeg_one_strip", "open", [] { return TheTiffPages().jpeg; }, PXIMAGE_FORMAT_TIF},
    {"TIF_sound_6000x4000_jpeg_one_strip", "thumb", [] { return TheTiffPages().jpeg; }, PXIMAGE_FORMAT_TIF},
    {"TIF_deflate_16384x16384_orientation6", "open", [] { return TheTiffPages().huge; }, PXIMAGE_FORMAT_TIF},
    {"TIF_deflate_16384x16384_orientation6", "thumb", [] { return TheTiffPages().huge; }, PXIMAGE_FORMAT_TIF},
    {"TIF_g4_4samples_9400x9400_4KB", "open", [] { return CostlyTiff("g4_4samples_9400.tif"); },
     PXIMAGE_FORMAT_TIF},
    {"TIF_g4_4samples_9400x9400_4KB", "thumb", [] { return CostlyTiff("g4_4samples_9400.tif"); },
     PXIMAGE_FORMAT_TIF},
};

// A sound page opened beside libtiff's own tool, tiff2rgba, reading the same file whole into its
// RGBA raster (and writing it out uncompressed): processor time and peak memory of each.
void BM_OpenBesideTiff2rgba(benchmark::State& state, fs::path (*file)()) {
    const fs::path page = file(), out = TheTiffPages().folder / "tiff2rgba.tif";
    std::string error;
    bool ok = false;
    double ours = 0;
    for (auto _ : state) {
        const double start = bench::OwnCpuSeconds();
        ok = Open(page.string(), PXIMAGE_FORMAT_TIF, error);
        ours = bench::OwnCpuSeconds() - start;
        state.SetIterationTime(ours);
    }
    const bench::Command tiff2rgba = {"tiff2rgba", "-c", "none", page.string(), out.string()};
    const bench::Times peer = bench::PeerTimes(tiff2rgba, 3, bench::Pick::Median);
    // Its peak as GNU time reports it: the rusage of a process this one starts would count this
    // process's own pages, which it had until it started the program.
    const fs::path peak = TheTiffPages().folder / "tiff2rgba_peak.txt";
    bench::Command timed = {"/usr/bin/time", "-f", "%M", "-o", peak.string()};
    timed.insert(timed.end(), tiff2rgba.begin(), tiff2rgba.end());
    double peerKib = -1024;
    if (!bench::TimesOf(timed).Failed()) std::ifstream(peak) >> peerKib;
    fs::remove(out);
    bench::SetPeerCounters(state, "tiff2rgba_ms", "ours_per_tiff2rgba", ours * 1000,
                           peer.Failed() ? -1 : peer.cpu * 1000);
    state.counters["refused"] = ok ? 0 : 1;
    state.counters["peak_MiB"] = PeakMiB("open", page.string(), PXIMAGE_FORMAT_TIF);
    state.counters["tiff2rgba_peak_MiB"] = peerKib / 1024.0;
    if (!error.empty()) state.SetLabel(error);
}

void RegisterTiffPageCases() {
    for (const Case& c : kTiffPageCases) RegisterCase(c);
    const std::pair<const char*, fs::path (*)()> beside[] = {
        {"TIF_sound_a4_600dpi_zstd_4KB", [] { return TheTiffPages().a4; }},
        {"TIF_sound_4000x3000_deflate_orientation6", [] { return TheTiffPages().turned; }},
        {"TIF_sound_6000x4000_jpeg_one_strip", [] { return TheTiffPages().jpeg; }},
        {"TIF_normal_3000x2000_lzw", [] { return TheInputs().tiff; }},
    };
    for (const auto& [name, file] : beside)
        benchmark::RegisterBenchmark((std::string("BM_open_vs_tiff2rgba/") + name).c_str(), BM_OpenBesideTiff2rgba,
                                     file)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

void RegisterTiffWorkCases() {
    for (const Case& c : kTiffWorkCases) RegisterCase(c);
}

void RegisterCases() {
    for (const Case& c : kCases) RegisterCase(c);
    for (const Case& c : kJpegCases) RegisterCase(c);
    for (const Case& c : kTextCases) RegisterCase(c);
    RegisterTiffWorkCases();
    RegisterTiffPageCases();
    for (const Case& c : kCodecRowCases) RegisterCase(c);
    for (const Case& c : kSoundPictureCases) RegisterCase(c);
    for (const Case& c : kMetafileCases) RegisterCase(c);
    for (const Case& c : kBudgetCases) RegisterCase(c);
}

// The one operation of a --peak run, then this process's peak resident set in KiB into the result file.
int PeakRun(const std::string& operation, const std::string& file, uint32_t format,
            const std::string& result) {
    std::string error;
    Perform(operation, file, format, error);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::ofstream(result) << std::strtol(line.c_str() + 6, nullptr, 10);
            return 0;
        }
    }
    return 1;
}

}  // namespace

// The program holds the toolkit's application, and with it the fonts metafile text is drawn in.
const bool kMainSteps = bench::SetMainSteps(
    {.Windows = true,
     .OtherRun = [](int argc, char** argv) -> std::optional<int> {
         if (argc != 6 || std::strcmp(argv[1], "--peak") != 0) return std::nullopt;
         return PeakRun(argv[2], argv[3], uint32_t(std::strtoul(argv[4], nullptr, 10)), argv[5]);
     },
     .Prepare =
         [](int, char**) {
             (void)TheInputs();
             RegisterCases();
             return true;
         }});
