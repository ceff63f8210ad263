/*
 * Keeps pointers to shell items it does not own, with bounds-checked access and a set of in-place
 * sorts. Most sorts build a comparison and pass it to SortWith, which runs a quicksort over the
 * vector. The sort by the shell's own column instead reads one text per item first and reorders
 * with a stable sort. The comparisons share helpers: file folders go ahead of other items, texts
 * are compared without letter case, and ties fall to the display name. The sorts by detail column
 * also record that column in FDetailsColumn.
 */
#include "shell/KitShellItemsList.h"

#include <algorithm>
#include <utility>

#include "platform/Exception.h"
#include "platform/Locale.h"
#include "shell/KitShFolder.h"
#include "shell/KitShUtils.h"

namespace {

using Item = TKitCustomShellItem*;

// The sign carries the order: negative when a goes first, zero for texts equal apart from letter
// case.
int CompareText(const std::string& a, const std::string& b) { return plat::CompareTextIgnoringCase(a, b); }

// 1 when only B is a file folder, -1 when only A is, 0 when both or neither are.
int FolderRank(Item A, Item B) {
    // Example: A a file folder and B a file gives a=true, b=false, so -1 and A goes first; two
    // file folders give 0.
    const bool a = A->IsFileFolder(), b = B->IsFileFolder();
    return a == b ? 0 : (a ? -1 : 1);
}

// File folders first; two folders by display name; anything else is left to the caller (0).
int CompareFoldersFirst(Item A, Item B) {
    if (const int rank = FolderRank(A, B)) return rank;
    return A->IsFileFolder() ? CompareText(A->DisplayName(), B->DisplayName()) : 0;
}

// Details() is indexed by the column's enum value; an item with fewer lines compares as an empty
// text in that column.
std::string DetailLine(Item item, TKitShellItemDetailsColumn column) {
    const std::vector<std::string>& lines = item->Details();
    const auto index = static_cast<std::size_t>(column);
    return index < lines.size() ? lines[index] : std::string();
}

// key is any callable that maps an item to a text; the result ranks folders, then compares the
// keys, then the display names.
template <class Key>
TKitShellItemsCompare ByTextThenName(Key key) {
    return [key](Item A, Item B) {
        if (const int rank = FolderRank(A, B)) return rank;
        if (const int order = CompareText(key(A), key(B))) return order;
        return CompareText(A->DisplayName(), B->DisplayName());
    };
}

TKitShellItemsCompare ByDateNewestFirst(double (TKitCustomShellItem::*date)()) {
    return [date](Item A, Item B) {
        if (const int rank = FolderRank(A, B)) return rank;
        const double a = (A->*date)(), b = (B->*date)();
        if (a != b) return a > b ? -1 : 1;
        return CompareText(A->DisplayName(), B->DisplayName());
    };
}

// Only string and 64-bit integer values give text; every other kind compares as an empty text.
std::string VariantText(const plat::VARIANT& value) {
    switch (value.vt) {
        case plat::VT_BSTR: return value.bstrVal;
        case plat::VT_I8: return std::to_string(value.llVal);
        case plat::VT_UI8: return std::to_string(value.ullVal);
        default: return {};
    }
}

}  // namespace

// An index equal to Count() is out of bounds here; only Insert accepts it, and checks it itself.
void TKitShellItemsList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw plat::Exception("List index out of bounds (" + std::to_string(index) + ")");
}

TKitCustomShellItem* TKitShellItemsList::Items(int index) const {
    CheckIndex(index);
    return FList[static_cast<std::size_t>(index)];
}

// No duplicate check: the same pointer may be added twice, and Delete by pointer then removes only
// the first copy.
TKitCustomShellItem* TKitShellItemsList::Add(TKitCustomShellItem* aItem) {
    FList.push_back(aItem);
    return aItem;
}

// aIndex equal to Count() appends; any other index must already hold an item.
void TKitShellItemsList::Insert(int aIndex, TKitCustomShellItem* aItem) {
    if (aIndex != Count()) CheckIndex(aIndex);
    FList.insert(FList.begin() + aIndex, aItem);
}

// Only this form of Delete clears the item's OnCheckItem; the pointer form leaves it set.
void TKitShellItemsList::Delete(int aIndex) {
    CheckIndex(aIndex);
    TKitCustomShellItem* item = FList[static_cast<std::size_t>(aIndex)];
    if (item && item->OnCheckItem) item->OnCheckItem = nullptr;
    FList.erase(FList.begin() + aIndex);
}

void TKitShellItemsList::Delete(TKitCustomShellItem* AItem) {
    const auto found = std::find(FList.begin(), FList.end(), AItem);
    if (found != FList.end()) FList.erase(found);
}

// A's controller compares the two absolute lists; the sign of its answer is the order.
void TKitShellItemsList::SortByAbsoluteID() {
    SortWith([](TKitCustomShellItem* A, TKitCustomShellItem* B) {
        return A->Controller()->ID_Compare(A->AbsoluteID(), B->AbsoluteID(), nullptr);
    });
}

// The relative lists are compared with A's absolute list as the third argument.
void TKitShellItemsList::SortByRelativeID() {
    SortWith([](TKitCustomShellItem* A, TKitCustomShellItem* B) {
        return A->Controller()->ID_Compare(A->RelativeID(), B->RelativeID(), A->AbsoluteID());
    });
}

void TKitShellItemsList::SortByName() {
    SortWith([](Item A, Item B) {
        if (const int order = CompareFoldersFirst(A, B)) return order;
        return CompareText(A->DisplayName(), B->DisplayName());
    });
}

// The column is recorded before sorting, so DetailsColumn() reports it even for a list of fewer
// than two items.
void TKitShellItemsList::SortByDetails(TKitShellItemDetailsColumn aColumn) {
    FDetailsColumn = aColumn;
    SortWith([aColumn](Item A, Item B) {
        // Because CompareFoldersFirst decides every pair that has a folder in it, two folders are
        // ordered by name and never by the column.
        if (const int order = CompareFoldersFirst(A, B)) return order;
        return CompareText(DetailLine(A, aColumn), DetailLine(B, aColumn));
    });
}

// No folder ranking: folders and files mix, ordered by the column's text alone.
void TKitShellItemsList::SortByDetailsEx(TKitShellItemDetailsColumn aColumn) {
    FDetailsColumn = aColumn;
    SortWith([aColumn](Item A, Item B) { return CompareText(DetailLine(A, aColumn), DetailLine(B, aColumn)); });
}

void TKitShellItemsList::SortByExtension() {
    SortWith(ByTextThenName([](Item item) { return item->Extension(); }));
}

void TKitShellItemsList::SortByTypeName() {
    SortWith(ByTextThenName([](Item item) { return item->TypeName(); }));
}

void TKitShellItemsList::SortByAttributes() {
    SortWith(ByTextThenName([](Item item) { return item->FileAttributesStr(); }));
}

void TKitShellItemsList::SortByFileSize() {
    SortWith([](Item A, Item B) {
        if (const int rank = FolderRank(A, B)) return rank;
        const std::int64_t a = A->FileSize(), b = B->FileSize();
        if (a != b) return a < b ? -1 : 1;
        if (const int order = CompareText(A->PathName(), B->PathName())) return order;
        return CompareText(A->DisplayName(), B->DisplayName());
    });
}

void TKitShellItemsList::SortByModifiedDate() { SortWith(ByDateNewestFirst(&TKitCustomShellItem::ModifiedDate)); }

void TKitShellItemsList::SortByAccessDate() { SortWith(ByDateNewestFirst(&TKitCustomShellItem::AccessDate)); }

void TKitShellItemsList::SortByCreationDate() { SortWith(ByDateNewestFirst(&TKitCustomShellItem::CreationDate)); }

// Each item's text comes from the first source that answers: the column mapped to a property key
// and read by GetDetailsEx, then ShellDetailsText through the folder, then a details object got
// from the first item's parent.
void TKitShellItemsList::SortByDetails(int Index) {
    if (FList.empty() || Index < 0) return;
    const auto column = static_cast<unsigned>(Index);
    // The first item's folder answers for every item.
    const ShellFolderPtr parent = FList.front()->ParentShellFolderIntf();
    const std::shared_ptr<plat::IShellFolder2> folder2 = parent ? plat::QueryShellFolder2(*parent) : nullptr;
    plat::SHCOLUMNID scid;
    const bool mapped = folder2 && plat::SUCCEEDED(folder2->MapColumnToSCID(column, &scid));
    // With a folder2 the details object is not fetched here; it is fetched at most once, below,
    // for the first item that got no text from folder2.
    ShellDetailsPtr details = folder2 ? nullptr : GetItemShellDetails(parent.get(), FList.front()->AbsoluteID());
    // Without either source the list is left as it is.
    if (!folder2 && !details) return;
    struct Line {
        std::string text;
        Item item;
    };
    std::vector<Line> lines;
    for (Item item : FList) {
        std::string text;
        plat::VARIANT value;
        if (mapped && plat::SUCCEEDED(folder2->GetDetailsEx(item->RelativeID(), scid, &value))) {
            text = VariantText(value);
        } else if (!ShellDetailsText(folder2.get(), item->RelativeID(), column, item->RelativeID(), text)) {
            if (!details) details = GetItemShellDetails(parent.get(), FList.front()->AbsoluteID());
            ShellDetailsText(details.get(), item->RelativeID(), column, item->RelativeID(), text);
        }
        lines.push_back({text, item});
    }
    // The stable sort keeps items with equal texts in their current order, unlike SortWith.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return CompareText(a.text, b.text) < 0; });
    if (lines.size() != FList.size()) return;
    for (std::size_t i = 0; i < lines.size(); ++i) FList[i] = lines[i].item;
}

// A list of 0 or 1 items is already sorted; this also keeps SortRange from being called with R
// below L.
void TKitShellItemsList::SortWith(const TKitShellItemsCompare& compare) {
    if (Count() > 1) SortRange(0, Count() - 1, compare);
}

// Each pass partitions L..R around the item at P, recurses into the left part and loops on the
// right part, so recursion goes only one way.
void TKitShellItemsList::SortRange(int L, int R, const TKitShellItemsCompare& compare) {
    const auto at = [this](int index) { return FList[static_cast<std::size_t>(index)]; };
    int I = 0;
    do {
        I = L;
        int J = R;
        int P = (L + R) >> 1;
        do {
            // The bounds keep I and J inside L..R even when the comparison contradicts itself.
            while (I < R && compare(at(I), at(P)) < 0) ++I;
            while (J > L && compare(at(J), at(P)) > 0) --J;
            if (I <= J) {
                std::swap(FList[static_cast<std::size_t>(I)], FList[static_cast<std::size_t>(J)]);
                // A swap can move the pivot item, so P follows it. Example: P=2, I=2, J=4; after
                // the swap the pivot sits at 4, so P becomes 4.
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        // After partitioning, L..J holds items not after the pivot and I..R items not before it;
        // the left part is sorted now, the right by the next loop turn.
        if (L < J) SortRange(L, J, compare);
        L = I;
    } while (I < R);
}
