#pragma once
// The objects that let a shell view be a drag source: the data object over a set of shell items,
// its format enumerator and the drop source. The item-list format "Shell IDList Array" is
// registered once for the whole program (CF_SHELLIDLIST); views look for it on the clipboard.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/shell/ShellDragDrop.h"
#include "shell/KitShPIDL.h"

extern const plat::CLIPFORMAT CF_SHELLIDLIST;

class TKitShellDropSource : public plat::IDropSource {
  public:
    // Esc cancels; the drag goes on while the left button is down and drops when it is not.
    plat::HRESULT QueryContinueDrag(bool fEscapePressed, unsigned grfKeyState) override;
    plat::HRESULT GiveFeedback(unsigned dwEffect) override;
};

// The offered formats, ended by an all-zero entry.
using TKitFormatArray = std::array<plat::FORMATETC, 4>;

class TKitShellEnumFormatEtc : public plat::IEnumFORMATETC {
  public:
    explicit TKitShellEnumFormatEtc(const TKitFormatArray& aFormats) : FFormats(aFormats) {}
    plat::HRESULT Next(unsigned celt, plat::FORMATETC* rgelt, unsigned* pceltFetched) override;
    plat::HRESULT Skip(unsigned celt) override;
    plat::HRESULT Reset() override;
    plat::HRESULT Clone(std::shared_ptr<plat::IEnumFORMATETC>* ppEnum) override;

  private:
    int FCurrentIndex = 0;
    TKitFormatArray FFormats;
};

// Offers the items of FPIDLS (entry 0 the parent folder's absolute list, then the items' lists
// relative to it) as "Shell IDList Array", as a file-drop list, and as text: the items' paths,
// one a line.
class TKitShellDataObject : public plat::IDataObject {
  public:
    explicit TKitShellDataObject(const TKitShellPIDLS& aPIDLS);

    plat::HRESULT GetData(const plat::FORMATETC& pformatetcIn, plat::STGMEDIUM* pmedium) override;
    plat::HRESULT GetDataHere(const plat::FORMATETC& pformatetc, plat::STGMEDIUM* pmedium) override;
    plat::HRESULT QueryGetData(const plat::FORMATETC& pformatetc) override;
    plat::HRESULT GetCanonicalFormatEtc(const plat::FORMATETC& pformatetcIn,
                                        plat::FORMATETC* pformatetcOut) override;
    plat::HRESULT SetData(const plat::FORMATETC& pformatetc, plat::STGMEDIUM* pmedium,
                          bool fRelease) override;
    plat::HRESULT EnumFormatEtc(unsigned dwDirection,
                                std::shared_ptr<plat::IEnumFORMATETC>* ppenumFormatEtc) override;
    plat::HRESULT DAdvise(const plat::FORMATETC& pformatetc, unsigned advf, void* pAdvSink,
                          unsigned* pdwConnection) override;
    plat::HRESULT DUnadvise(unsigned dwConnection) override;
    plat::HRESULT EnumDAdvise(void** ppenumAdvise) override;

  private:
    const std::vector<std::uint8_t>& PIDLSBuffer();
    const std::vector<std::uint8_t>& PathsBuffer();
    std::vector<std::uint8_t> TextBuffer();
    std::vector<std::string> ItemPaths();

    TKitShellPIDLS FPIDLS;
    TKitFormatArray FFormats;
    std::optional<std::vector<std::uint8_t>> FPIDLS_Buffer;
    std::optional<std::vector<std::uint8_t>> FPaths_Buffer;
};
