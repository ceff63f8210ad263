#pragma once
// The price list: for each product code the price of one copy and the papers offered. The program
// keeps one, PriceList(); start-up fills it from "pricelist.xml" beside the program, the daily
// download replaces its rows, and the order frames read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/PhotoInfo.h"

class CPriceList {
  public:
    struct CItem {
        ProductCode Code = 0;
        double Price = 0;
        bool Matt = true;
        bool Glossy = true;

        // Prices are compared exactly.
        bool Equals(const CItem& other) const;
        bool Differs(const CItem& other) const { return !Equals(other); }
    };

    CPriceList() = default;
    virtual ~CPriceList() = default;

    // Parses a price-list text of size bytes (the text ends at its first zero byte, if any). When it
    // yields at least one row, takes exactly those rows, sets Loaded and returns true; otherwise
    // returns false and leaves the list as it was. A row needs a known "id" and a "price" that is a
    // number from 0 to MaxPrice: anything else would put a negative or absurd total into an order.
    virtual bool LoadFromXml(const char* text, std::size_t size);
    // The price-list text of the rows, byte for byte as the lab's other programs expect it.
    virtual std::string SaveToXml() const;
    // Lookups take the first row with the code: 0.0 and both papers offered when there is none.
    virtual double GetPrice(ProductCode code) const;
    virtual bool IsMattAllowed(ProductCode code) const;
    virtual bool IsGlossyAllowed(ProductCode code) const;
    virtual double GetTotalPrice(ProductCode code, std::uint32_t count) const;
    virtual bool IsLoaded() const { return Loaded; }
    // Takes copies of the other list's rows; Loaded stays as it is.
    virtual void Assign(const CPriceList& other);
    // Same rows in the same order.
    virtual bool Equals(const CPriceList& other) const;
    virtual bool Differs(const CPriceList& other) const { return !Equals(other); }

    static constexpr double MaxPrice = 1000000;

    bool Loaded = false;
    std::vector<CItem> Items;

  private:
    const CItem* FindItem(ProductCode code) const;
};

// The program's one price list.
CPriceList& PriceList();

// Start-up's load of the cached "pricelist.xml" from the program directory. Every failure (no file,
// not a regular file, unreadable, not a price list) leaves the list empty and is not reported.
void LoadCachedPriceList();
