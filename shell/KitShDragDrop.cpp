/*
 * Builds the drag-source side of a shell drag: a data object that serves one fixed list of items
 * in three formats, an enumerator over the formats it offers, and a drop source that follows Esc
 * and the left button. A format request passes QueryGetData before GetData fills the medium. The
 * item-list and file-drop buffers are built on their first request and reused after that, while
 * text is built anew each time. Every enumerator holds its own copy of the format table.
 */
#include "shell/KitShDragDrop.h"

#include <string>

using namespace plat;

const CLIPFORMAT CF_SHELLIDLIST = RegisterClipboardFormat(CFSTR_SHELLIDLIST);

namespace {

// Each offered format is the whole content (lindex -1, no target device) in global memory, and
// GetData only ever answers with TYMED_HGLOBAL.
FORMATETC Offered(CLIPFORMAT format) {
    FORMATETC entry;
    entry.cfFormat = format;
    entry.ptd = nullptr;
    entry.dwAspect = DVASPECT_CONTENT;
    entry.lindex = -1;
    entry.tymed = TYMED_HGLOBAL;
    return entry;
}

FORMATETC ZeroFormat() {
    FORMATETC zero;
    zero.lindex = 0;
    return zero;
}

bool IsZero(const FORMATETC& format) { return format.cfFormat == 0; }

}  // namespace

HRESULT TKitShellDropSource::QueryContinueDrag(bool fEscapePressed, unsigned grfKeyState) {
    if (fEscapePressed) return DRAGDROP_S_CANCEL;
    return grfKeyState & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
}

HRESULT TKitShellDropSource::GiveFeedback(unsigned) { return DRAGDROP_S_USEDEFAULTCURSORS; }

HRESULT TKitShellEnumFormatEtc::Next(unsigned celt, FORMATETC* rgelt, unsigned* pceltFetched) {
    unsigned copied = 0;
    // Traced on a fresh enumerator: Next(2) returns the item-list and file-drop formats and stands
    // at 2. A second Next(2) returns only text and stops at the entry whose format is 0. A third
    // fetches nothing and answers S_FALSE.
    while (copied < celt && !IsZero(FFormats[static_cast<std::size_t>(FCurrentIndex)])) {
        rgelt[copied++] = FFormats[static_cast<std::size_t>(FCurrentIndex++)];
    }
    if (pceltFetched) *pceltFetched = copied;
    return copied == 0 ? S_FALSE : S_OK;
}

HRESULT TKitShellEnumFormatEtc::Skip(unsigned celt) {
    int zeroIndex = 0;
    while (!IsZero(FFormats[static_cast<std::size_t>(zeroIndex)])) ++zeroIndex;
    // The sum is taken in 64 bits so a huge celt cannot wrap. With three formats and the position
    // at 1, Skip(1) lands on 2 with S_OK, while Skip(2) reaches 3, which is not below the end, so
    // the position stays at the end and S_FALSE comes back.
    const long long target = static_cast<long long>(FCurrentIndex) + celt;
    if (target < zeroIndex) {
        FCurrentIndex = static_cast<int>(target);
        return S_OK;
    }
    FCurrentIndex = zeroIndex;
    return S_FALSE;
}

HRESULT TKitShellEnumFormatEtc::Reset() {
    FCurrentIndex = 0;
    return S_OK;
}

// The copy starts at the first format, because this enumerator's position is not carried over.
HRESULT TKitShellEnumFormatEtc::Clone(std::shared_ptr<IEnumFORMATETC>* ppEnum) {
    *ppEnum = std::make_shared<TKitShellEnumFormatEtc>(FFormats);
    return S_OK;
}

TKitShellDataObject::TKitShellDataObject(const TKitShellPIDLS& aPIDLS)
    : FFormats{Offered(CF_SHELLIDLIST), Offered(CF_HDROP), Offered(CF_TEXT), ZeroFormat()} {
    // The lists are copied in order, so entry 0 stays the parent folder that ItemPaths combines
    // with.
    for (int i = 0; i < aPIDLS.Count(); ++i) FPIDLS.Add(aPIDLS.Items(i));
}

HRESULT TKitShellDataObject::QueryGetData(const FORMATETC& pformatetc) {
    if (pformatetc.dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
    HRESULT answer = DV_E_FORMATETC;
    // An offered format that shares no medium bit with the request, such as text asked for in a
    // stream, gives DV_E_TYMED, and a format that is never offered gives DV_E_FORMATETC.
    for (const FORMATETC& offered : FFormats) {
        if (IsZero(offered)) break;
        if (offered.cfFormat != pformatetc.cfFormat) continue;
        if (offered.tymed & pformatetc.tymed) return S_OK;
        answer = DV_E_TYMED;
    }
    return answer;
}

HRESULT TKitShellDataObject::GetData(const FORMATETC& pformatetcIn, STGMEDIUM* pmedium) {
    const HRESULT answer = QueryGetData(pformatetcIn);
    if (answer != S_OK) return answer;
    pmedium->tymed = TYMED_HGLOBAL;
    // The handle is cleared first, so a buffer that comes back empty leaves it null and the call
    // ends with E_OUTOFMEMORY.
    pmedium->hGlobal.reset();
    pmedium->pUnkForRelease = nullptr;
    if (pformatetcIn.cfFormat == CF_SHELLIDLIST)
        pmedium->hGlobal = PIDLSBuffer();
    else if (pformatetcIn.cfFormat == CF_HDROP)
        pmedium->hGlobal = PathsBuffer();
    else if (pformatetcIn.cfFormat == CF_TEXT)
        pmedium->hGlobal = TextBuffer();
    else
        return DV_E_FORMATETC;
    return pmedium->hGlobal ? S_OK : E_OUTOFMEMORY;
}

HRESULT TKitShellDataObject::GetDataHere(const FORMATETC&, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT TKitShellDataObject::GetCanonicalFormatEtc(const FORMATETC& pformatetcIn, FORMATETC* pformatetcOut) {
    *pformatetcOut = pformatetcIn;
    pformatetcOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT TKitShellDataObject::SetData(const FORMATETC&, STGMEDIUM*, bool) { return E_NOTIMPL; }

HRESULT TKitShellDataObject::EnumFormatEtc(unsigned dwDirection,
                                           std::shared_ptr<IEnumFORMATETC>* ppenumFormatEtc) {
    if (dwDirection != DATADIR_GET) {
        *ppenumFormatEtc = nullptr;
        return E_NOTIMPL;
    }
    *ppenumFormatEtc = std::make_shared<TKitShellEnumFormatEtc>(FFormats);
    return S_OK;
}

HRESULT TKitShellDataObject::DAdvise(const FORMATETC&, unsigned, void*, unsigned*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TKitShellDataObject::DUnadvise(unsigned) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TKitShellDataObject::EnumDAdvise(void** ppenumAdvise) {
    *ppenumAdvise = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

const std::vector<std::uint8_t>& TKitShellDataObject::PIDLSBuffer() {
    // The data object's lists change only in the constructor, so the buffer built here on the
    // first request stays right for every later one.
    if (!FPIDLS_Buffer) {
        std::vector<PCIDL> lists;
        for (int i = 0; i < FPIDLS.Count(); ++i) lists.push_back(FPIDLS.Items(i));
        FPIDLS_Buffer = BuildIdListArray(lists);
    }
    return *FPIDLS_Buffer;
}

// An item outside the file system keeps its place in the list with an empty path.
std::vector<std::string> TKitShellDataObject::ItemPaths() {
    std::vector<std::string> paths;
    // Starts at 1 because entry 0 is the parent. Each item's absolute list is the parent combined
    // with its relative list, and it is freed once its path is read, so three entries give two
    // paths.
    for (int i = 1; i < FPIDLS.Count(); ++i) {
        const UniquePidl item(plat::ILCombine(FPIDLS.Items(0), FPIDLS.Items(i)));
        paths.push_back(PidlToPath(item.get()));
    }
    return paths;
}

const std::vector<std::uint8_t>& TKitShellDataObject::PathsBuffer() {
    if (!FPaths_Buffer) FPaths_Buffer = BuildFileDrop(ItemPaths());
    return *FPaths_Buffer;
}

// Text asked for is the paths, one a line: offering a format and answering it with nothing would
// leave a program that asks for text with a failed drop.
std::vector<std::uint8_t> TKitShellDataObject::TextBuffer() {
    std::string text;
    for (const std::string& path : ItemPaths()) {
        // Empty paths are dropped and lines are joined by CR LF with none at the end: the paths a,
        // empty and b give "a\r\nb".
        if (path.empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += path;
    }
    return {text.begin(), text.end()};
}
