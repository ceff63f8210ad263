/*
 * Parses the lab's price-list XML into rows of product code, price and offered papers, writes the
 * rows back in the same shape, and answers the order's lookups from the one program-wide list.
 * LoadFromXml gathers rows from every "format" under every "formats" child of a "pricelist" root
 * and drops rows with an unknown id or an out-of-range price. It replaces Items only when at least
 * one row survives. LoadCachedPriceList feeds it the cached file at start-up, and every lookup
 * scans Items from the front and takes the first row with the code.
 */
#include "order/Pricelist.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/AppCommons.h"
#include "app/MD5.h"
#include "app/XML.h"
#include "platform/ReadFile.h"

namespace {

// The cached list is the lab's list written back; a file this large is not one.
constexpr std::size_t kMaxPriceListFileBytes = 16 << 20;

// Tries every product code in turn and returns the first whose id equals the text; an unknown id
// gives nothing, so its row is dropped.
std::optional<ProductCode> CodeOfId(const std::string& id) {
    for (int code = 0; code < ProductCodeCount; ++code)
        if (GetProductId(ProductCode(code)) == id) return ProductCode(code);
    return std::nullopt;
}

// A price the order can use: a number from 0 to MaxPrice at the start of the text. "12,50" reads
// as 12, as the lab's lists have always been read.
std::optional<double> ReadPrice(const std::string& text) {
    const std::optional<double> price = StdStringToNumber(text);
    // Both bounds are inclusive: 0 and MaxPrice itself are accepted, and anything
    // StdStringToNumber cannot read is refused.
    if (!price || *price < 0 || *price > CPriceList::MaxPrice) return std::nullopt;
    return *price;
}

bool IsOff(XMLElement& element, std::string_view name) {
    const XMLVariable* variable = element.LookupVariable(name);
    // Only the exact value "off" withdraws a paper; a missing attribute or any other value leaves
    // it offered.
    return variable && variable->ReadValue() == "off";
}

// The row a "format" element gives, or nothing.
std::optional<CPriceList::CItem> ReadFormat(XMLElement& format) {
    const XMLVariable* id = format.LookupVariable("id");
    const XMLVariable* priceText = format.LookupVariable("price");
    if (!id || !priceText) return std::nullopt;
    const std::optional<ProductCode> code = CodeOfId(id->ReadValue());
    const std::optional<double> price = ReadPrice(priceText->ReadValue());
    if (!code || !price) return std::nullopt;
    // The fields go in declaration order: code, price, then matt and glossy, each offered unless
    // marked "off".
    CPriceList::CItem item{*code, *price, !IsOff(format, "matt"), !IsOff(format, "glossy")};
    if (!item.Matt && !item.Glossy) item.Matt = item.Glossy = true;  // a product always offers a paper
    return item;
}

std::vector<CPriceList::CItem> ReadRows(const XMLElement& root) {
    std::vector<CPriceList::CItem> rows;
    // Null children and elements with other names are skipped, so rows from several "formats"
    // blocks are joined in document order.
    for (const auto& formats : root.Children()) {
        if (!formats || formats->ReadName() != "formats") continue;
        for (const auto& format : formats->Children()) {
            if (!format || format->ReadName() != "format") continue;
            if (const std::optional<CPriceList::CItem> row = ReadFormat(*format)) rows.push_back(*row);
        }
    }
    return rows;
}

}  // namespace

bool CPriceList::CItem::Equals(const CItem& other) const {
    return Code == other.Code && Price == other.Price && Matt == other.Matt && Glossy == other.Glossy;
}

bool CPriceList::LoadFromXml(const char* text, std::size_t size) {
    const std::string_view whole(text, size);
    // The reader sees the text only up to its first zero byte, or all of it when there is none.
    const XML document(whole.substr(0, whole.find('\0')), 1);
    // Every refusal returns before Items is touched, so the list in use stays as it was.
    if (document.GetLoadStatus() == 2 || !document.IsIntact() || !document.Root()) return false;
    if (document.Root()->ReadName() != "pricelist") return false;
    std::vector<CItem> rows = ReadRows(*document.Root());
    // A well-formed list with no usable row is refused rather than wiping the current prices;
    // Loaded is set only on success.
    if (rows.empty()) return false;
    Items = std::move(rows);
    Loaded = true;
    return true;
}

// At most one "off" attribute is written, matt taking precedence, and prices are written with two
// decimals. A row with code id "X", price 12.5 and no matt gives: <format id="X" price="12.50"
// matt="off" />.
std::string CPriceList::SaveToXml() const {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pricelist>\r\n<formats>\r\n";
    for (const CItem& item : Items) {
        text += "<format id=\"";
        text += GetProductId(item.Code);
        text += "\" price=\"" + FloatToStdString(item.Price, 2) + "\" ";
        if (!item.Matt)
            text += " matt=\"off\"";
        else if (!item.Glossy)
            text += " glossy=\"off\"";
        text += " />";
    }
    return text + "</formats>\r\n</pricelist>";
}

// Returns the first row with the code, or null when there is none.
const CPriceList::CItem* CPriceList::FindItem(ProductCode code) const {
    const auto found = std::find_if(Items.begin(), Items.end(), [code](const CItem& item) { return item.Code == code; });
    return found == Items.end() ? nullptr : &*found;
}

double CPriceList::GetPrice(ProductCode code) const {
    const CItem* item = FindItem(code);
    return item ? item->Price : 0.0;
}

bool CPriceList::IsMattAllowed(ProductCode code) const {
    const CItem* item = FindItem(code);
    // With no row for the code, both papers count as offered.
    return item ? item->Matt : true;
}

bool CPriceList::IsGlossyAllowed(ProductCode code) const {
    const CItem* item = FindItem(code);
    return item ? item->Glossy : true;
}

// An unknown code costs 0, so its total is 0 whatever the count.
double CPriceList::GetTotalPrice(ProductCode code, std::uint32_t count) const { return GetPrice(code) * count; }

void CPriceList::Assign(const CPriceList& other) { Items = other.Items; }

// The two-range form of std::equal makes lists of different lengths unequal, and the order of the
// rows matters.
bool CPriceList::Equals(const CPriceList& other) const {
    return std::equal(Items.begin(), Items.end(), other.Items.begin(), other.Items.end(),
                      [](const CItem& a, const CItem& b) { return a.Equals(b); });
}

CPriceList& PriceList() {
    // Built on the first call and shared by every caller for the rest of the run.
    static CPriceList list;
    return list;
}

void LoadCachedPriceList() {
    const plat::TFileText file = plat::ReadRegularFile(MyApp()->FPriceListFile, kMaxPriceListFileBytes);
    // Any read result other than Read ends here silently, leaving the list as it is.
    if (file.Result != plat::TReadResult::Read) return;
    // The text goes in with the zero byte that ends it counted, as the reader expects.
    const std::string text = file.Text + '\0';
    (void)PriceList().LoadFromXml(text.data(), text.size());
}
