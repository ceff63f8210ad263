#pragma once
// The detail columns of a shell folder's items, as the views read them: through the folder taken
// as IShellFolder2 (texts, default column states, typed values) and through the IShellDetails its
// view object offers (texts). Every folder here has the same columns by both routes:
//   file-system folders: 0 "Nazwa", 1 "Rozmiar", 2 "Typ", 3 "Data modyfikacji", 4 "Atrybuty";
//   the computer:        0 "Nazwa", 1 "Typ", 2 "Rozmiar całkowity", 3 "Wolne miejsce".
// A null item asks for the column's header; a column past the last fails, which ends the loops
// that walk the columns.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/shell/ShellFolder.h"

namespace plat {

// SHCOLSTATE_* default column states.
constexpr unsigned SHCOLSTATE_TYPE_STR = 0x1;
constexpr unsigned SHCOLSTATE_TYPE_INT = 0x2;
constexpr unsigned SHCOLSTATE_TYPE_DATE = 0x3;
constexpr unsigned SHCOLSTATE_ONBYDEFAULT = 0x10;

// LVCFMT_* alignment of a column.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;

struct SHELLDETAILS {
    int fmt = LVCFMT_LEFT;
    int cxChar = 0;  // width in average characters
    STRRET str;      // freed by the caller (FreeStrRet)
};

// The property a column shows. One property set serves every column here, so the key is its id.
struct SHCOLUMNID {
    std::uint32_t pid = 0;
};

// VT_* kinds of a typed value.
constexpr unsigned short VT_EMPTY = 0;
constexpr unsigned short VT_BSTR = 8;
constexpr unsigned short VT_I8 = 20;
constexpr unsigned short VT_UI8 = 21;
struct VARIANT {
    unsigned short vt = VT_EMPTY;
    std::string bstrVal;
    std::int64_t llVal = 0;
    std::uint64_t ullVal = 0;
};

class IShellDetails {
  public:
    virtual ~IShellDetails() = default;
    // The item's text in column (the header for a null pidl); E_INVALIDARG past the last column.
    virtual HRESULT GetDetailsOf(PCIDL pidl, unsigned column, SHELLDETAILS* details) = 0;
};

class IShellFolder2 : public IShellDetails {
  public:
    virtual HRESULT GetDefaultColumnState(unsigned column, unsigned* flags) = 0;
    virtual HRESULT MapColumnToSCID(unsigned column, SHCOLUMNID* scid) = 0;
    // The size comes back as VT_UI8 (files only), every other column as its text.
    virtual HRESULT GetDetailsEx(PCIDL pidl, const SHCOLUMNID& scid, VARIANT* value) = 0;
};

// The folder taken as IShellFolder2; null when the folder is not one of the namespace.
std::shared_ptr<IShellFolder2> QueryShellFolder2(const IShellFolder& folder);
// The folder's view object taken as IShellDetails.
HRESULT CreateViewObjectDetails(const IShellFolder& folder, std::shared_ptr<IShellDetails>* details);

}  // namespace plat
