// The XML reader takes price lists from the network and description files from any folder: any
// text must load, read back and write out without a crash or a read outside the text.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// A file that starts with a UTF-16 byte-order mark is converted on reading: it goes through an
// in-memory file so that the conversion is fuzzed without touching the disk.
void LoadAsFile(const std::string& bytes) {
    const int fd = memfd_create("xml_fuzz", 0);
    if (fd < 0) return;
    if (write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size())) {
        XML document("/proc/self/fd/" + std::to_string(fd), 0);
    }
    close(fd);
}

// Writes the document as UTF-16 into memory, which runs the UTF-8 decoder over every text.
void WriteAsUtf16(XML& document) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    if (!memory) return;
    XMLOutput out{3, memory, nullptr};
    (void)document.Export(out, false, nullptr);
    std::fclose(memory);
    std::free(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.starts_with("\xFF\xFE")) LoadAsFile(text);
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
    WriteAsUtf16(document);
    return 0;
}
