#include "platform/FolderList.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>

#include "support/TempPath.h"

namespace fs = std::filesystem;

TEST(FolderList, SortsWithoutCaseThenExactly) {
    const fs::path dir = TempPath("folderlist_test");
    fs::remove_all(dir);
    fs::create_directories(dir / "c.jpg");  // a sub-folder is not listed, whatever its name
    for (const char* name : {"b.JPG", "a.jpg", "A.jpg", "Źdźbło.jpg", "zebra.png", "ąka.jpg", "B.txt"})
        std::ofstream(dir / name) << "x";
    fs::create_symlink(dir / "zebra.png", dir / "link.png");
    fs::create_symlink(dir / "c.jpg", dir / "dirlink.jpg");
    const std::vector<std::string> want = {"A.jpg",    "a.jpg",     "b.JPG",   "B.txt",
                                           "link.png", "zebra.png", "ąka.jpg", "Źdźbło.jpg"};
    EXPECT_EQ(plat::ListFolderFiles(dir.string() + "/"), want);
    EXPECT_EQ(plat::ListFolderFiles(dir.string()), want);
    EXPECT_TRUE(plat::ListFolderFiles((dir / "missing").string()).empty());
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    EXPECT_TRUE(plat::ListFolderFiles("").empty());  // not the working folder
    fs::current_path(previous);
    fs::remove_all(dir);
}

// Plain ASCII names compare byte by byte with their letters folded, the others through Qt: either
// way in the order Qt's comparison without case gives, with the exact bytes to settle a tie. The
// marks between the two alphabets ('[', '_', '`') tell folding up from folding down.
TEST(FolderList, NamesCompareAsQtComparesThemWithoutCase) {
    const char* names[] = {"_x.jpg", "Bx.jpg", "bx.jpg", "[1].jpg", "`q.jpg", "a~.jpg", "a.jpg", "A.JPG", "ab",
                           "a",      "Zz",     "zZ",     "é.jpg",   "É.jpg",  "e.jpg",  "f.jpg",  "10.jpg", "9.jpg"};
    for (const std::string a : names)
        for (const std::string b : names) {
            const int folded = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
            const bool want = folded != 0 ? folded < 0 : a < b;
            EXPECT_EQ(plat::FileNameLess(a, b), want) << a << " < " << b;
        }
}
