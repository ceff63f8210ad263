#include "shell/KitShellItemsList.h"

#include <algorithm>
#include <utility>

#include "platform/Exception.h"
#include "shell/KitShFolder.h"

void TKitShellItemsList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw plat::Exception("List index out of bounds (" + std::to_string(index) + ")");
}

TKitCustomShellItem* TKitShellItemsList::Items(int index) const {
    CheckIndex(index);
    return FList[static_cast<std::size_t>(index)];
}

TKitCustomShellItem* TKitShellItemsList::Add(TKitCustomShellItem* aItem) {
    FList.push_back(aItem);
    return aItem;
}

void TKitShellItemsList::Insert(int aIndex, TKitCustomShellItem* aItem) {
    if (aIndex != Count()) CheckIndex(aIndex);
    FList.insert(FList.begin() + aIndex, aItem);
}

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

void TKitShellItemsList::SortByAbsoluteID() {
    SortWith([](TKitCustomShellItem* A, TKitCustomShellItem* B) {
        return A->Controller()->ID_Compare(A->AbsoluteID(), B->AbsoluteID(), nullptr);
    });
}

void TKitShellItemsList::SortByRelativeID() {
    SortWith([](TKitCustomShellItem* A, TKitCustomShellItem* B) {
        return A->Controller()->ID_Compare(A->RelativeID(), B->RelativeID(), A->AbsoluteID());
    });
}

void TKitShellItemsList::SortWith(const TKitShellItemsCompare& compare) {
    if (Count() > 1) SortRange(0, Count() - 1, compare);
}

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
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) SortRange(L, J, compare);
        L = I;
    } while (I < R);
}
