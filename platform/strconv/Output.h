#pragma once
// The output side of every entry point that fills a text "by reference": either the caller's buffer
// of a given size, or (caller's pointer null, size 0) a buffer of the library's own that stays valid
// until the next call on the same thread. Pieces go in whole or not at all, so a cut output never
// ends inside a character or an entity reference, and the caller's size is never exceeded.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace strconv {

template <class Char>
class Output {
  public:
    Output(Char** output, int size) : FOutput(output), FSize(size) {
        if (output == nullptr)
            FValid = false;
        else if (*output == nullptr) {
            FOwn = true;
            FValid = size == 0;
        } else
            FValid = size >= 1;
    }

    bool Valid() const { return FValid; }

    // Appends the piece if it fits whole; after the first piece that does not, refuses all.
    bool Put(std::basic_string_view<Char> piece) {
        if (FFull) return false;
        if (FOwn) {
            FText.append(piece);
            return true;
        }
        if (piece.size() > static_cast<std::size_t>(FSize - 1) - FText.size()) {
            FFull = true;
            return false;
        }
        FText.append(piece);
        return true;
    }
    bool Put(Char c) { return Put(std::basic_string_view<Char>(&c, 1)); }

    // Ends the text with a zero and hands it over; returns its length.
    int Finish() {
        if (FOwn) {
            Buffer() = std::move(FText);
            *FOutput = Buffer().data();
            return static_cast<int>(Buffer().size());
        }
        std::copy(FText.begin(), FText.end(), *FOutput);
        (*FOutput)[FText.size()] = Char(0);
        return static_cast<int>(FText.size());
    }

    // Hands over an empty text and returns -1.
    int Fail() {
        FText.clear();
        Finish();
        return -1;
    }

  private:
    // Built apart from the caller's memory, so an input that is the previous call's result stays
    // readable until the end.
    static std::basic_string<Char>& Buffer() {
        static thread_local std::basic_string<Char> buffer;
        return buffer;
    }

    Char** FOutput;
    int FSize;
    bool FValid = false;
    bool FOwn = false;
    bool FFull = false;
    std::basic_string<Char> FText;
};

}  // namespace strconv
