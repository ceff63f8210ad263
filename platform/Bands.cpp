#include "platform/Bands.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

void RunBands(int first, int last, int length, const std::function<void(int, int)>& work) {
    if (last <= first) return;
    const int64_t step = std::max(length, 1);
    const auto endOf = [last, step](int64_t begin) { return int(std::min<int64_t>(last, begin + step)); };
    if (endOf(first) == last) {
        work(first, last);
        return;
    }
    std::vector<std::exception_ptr> failures(size_t((int64_t(last) - first + step - 1) / step));
    const auto band = [&work, &failures](size_t slot, int begin, int end) {
        try {
            work(begin, end);
        } catch (...) {
            failures[slot] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(failures.size() - 1);
    size_t slot = 1;  // the caller's thread takes the first band itself
    for (int64_t begin = first + step; begin < last; begin += step, ++slot) {
        try {
            threads.emplace_back(band, slot, int(begin), endOf(begin));
        } catch (const std::system_error&) {
            band(slot, int(begin), endOf(begin));  // no thread to be had: the band is still done, only later
        }
    }
    band(0, first, endOf(first));
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace plat
