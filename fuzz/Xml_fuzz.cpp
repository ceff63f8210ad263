// The XML reader takes price lists from the network and description files from any folder: any
// text must load, read back and write out without a crash or a read outside the text.
#include <cstdint>
#include <string>

#include "app/XML.h"

namespace {

void ReadTree(const XMLElement& element) {
    (void)element.ReadName();
    for (const auto& variable : element.Variables()) (void)variable->ReadValue();
    for (const auto& content : element.Contents()) (void)content->ReadText();
    (void)element.FindChildIndex("format");
    for (const auto& child : element.Children())
        if (child) ReadTree(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    XML document(text, 1);
    (void)DecodeXmlEntities(text);
    if (document.GetLoadStatus() == 2 || !document.IsIntact()) return 0;
    ReadTree(*document.Root());
    (void)document.Root()->MemoryUsage();
    for (bool raw : {false, true}) {
        std::string written;
        document.Save({}, raw, 1, nullptr, &written);
        XML reread(written, 1);
    }
    return 0;
}
