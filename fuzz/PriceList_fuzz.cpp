// The price list comes from the lab's web service and from a file beside the program: any text
// must load or be refused without a crash, and a list that loads holds only usable rows and
// reads back from its own text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "order/Pricelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPriceList list;
    if (!list.LoadFromXml(text.data(), text.size())) return 0;
    for (const CPriceList::CItem& item : list.Items)
        if (item.Code >= ProductCodeCount || !(item.Price >= 0 && item.Price <= CPriceList::MaxPrice) ||
            !(item.Matt || item.Glossy))
            std::abort();
    const std::string written = list.SaveToXml();
    CPriceList reread;
    if (!reread.LoadFromXml(written.data(), written.size()) || reread.Items.size() != list.Items.size()) std::abort();
    return 0;
}
