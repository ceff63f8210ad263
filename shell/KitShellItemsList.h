#pragma once
// A list of shell items that refers to them without owning them, with its sorts.
#include <functional>
#include <vector>

#include "shell/KitShBase.h"

// Negative when A goes before B.
using TKitShellItemsCompare = std::function<int(TKitCustomShellItem* A, TKitCustomShellItem* B)>;

class TKitShellItemsList {
  public:
    int Count() const { return static_cast<int>(FList.size()); }
    // Raises plat::Exception for an index outside the list.
    TKitCustomShellItem* Items(int index) const;
    TKitCustomShellItem* Add(TKitCustomShellItem* aItem);
    void Insert(int aIndex, TKitCustomShellItem* aItem);
    // Forgets every item; none is freed.
    void Clear() { FList.clear(); }
    // Removes the item at aIndex and clears its OnCheckItem.
    void Delete(int aIndex);
    // Removes the first reference to AItem, if any; its OnCheckItem stays.
    void Delete(TKitCustomShellItem* AItem);

    // By absolute identifier, in the desktop's order.
    void SortByAbsoluteID();
    // By relative identifier, in the order of the first item's parent folder: folders first,
    // then names without letter case, numbers in number order.
    void SortByRelativeID();
    // The sorts below compare texts in the user's collation without regard to letter case. Those
    // that put file folders first order two folders by name.
    // File folders first, then by display name.
    void SortByName();
    // File folders first, then by the item's detail line of aColumn.
    void SortByDetails(TKitShellItemDetailsColumn aColumn);
    // By the texts of the shell's own column Index, read through the first item's folder; the
    // order changes only when every item got its line.
    void SortByDetails(int Index);
    // By the item's detail line of aColumn alone.
    void SortByDetailsEx(TKitShellItemDetailsColumn aColumn);
    // File folders first; then by extension, type name or attribute letters, ties by display name.
    void SortByExtension();
    void SortByTypeName();
    void SortByAttributes();
    // File folders first; then the smaller first, equal sizes by path, then by display name.
    void SortByFileSize();
    // File folders first; then the later date first, equal dates by display name.
    void SortByModifiedDate();
    void SortByAccessDate();
    void SortByCreationDate();
    // The column of the last sort by detail column.
    TKitShellItemDetailsColumn DetailsColumn() const { return FDetailsColumn; }
    // Quicksort with the pivot tracked by position. The order of equal items is not kept, and a
    // comparison that contradicts itself still never takes an index outside the list.
    void SortWith(const TKitShellItemsCompare& compare);

  private:
    void SortRange(int L, int R, const TKitShellItemsCompare& compare);
    void CheckIndex(int index) const;

    std::vector<TKitCustomShellItem*> FList;
    TKitShellItemDetailsColumn FDetailsColumn = cdName;

  public:
    // Kept for the list's clients; the list itself never fires it.
    TKitCustomShellItemCheckedEvent OnCheckItem;
};
