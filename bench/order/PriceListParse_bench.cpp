// Reading a 4 MB price list: the lab's flat shape (the rows two levels down) beside the same rows
// spread over 250 nested levels. Both must cost one pass over the text: the nested one about as
// much as the flat one, not a rescan of the text per level.
#include <benchmark/benchmark.h>

#include <string>

#include "app/XML.h"

namespace {

constexpr std::size_t kBytes = 4 << 20;

std::string Row(std::size_t i) {
    return "<format id=\"" + std::to_string(1000 + i % 9000) + "\" price=\"" + std::to_string(i % 100) +
           ".50\" matt=\"off\" />\r\n";
}

// The rows fill kBytes; every level holds its share of them before the next level opens.
std::string PriceListText(int levels) {
    const std::size_t rowsPerLevel = kBytes / Row(0).size() / std::size_t(levels) + 1;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pricelist>\r\n";
    std::size_t row = 0;
    for (int level = 0; level < levels; ++level) {
        text += "<formats>\r\n";
        for (std::size_t i = 0; i < rowsPerLevel; ++i) text += Row(row++);
    }
    for (int level = 0; level < levels; ++level) text += "</formats>\r\n";
    return text + "</pricelist>";
}

void ParsePriceList(benchmark::State& state) {
    const std::string text = PriceListText(int(state.range(0)));
    for (auto _ : state) {
        const XML document(text, 1);
        if (document.GetLoadStatus() != 0) state.SkipWithError("the price list did not parse");
        benchmark::DoNotOptimize(document.Root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(ParsePriceList)->ArgName("levels")->Arg(1)->Arg(250)->Unit(benchmark::kMillisecond);
