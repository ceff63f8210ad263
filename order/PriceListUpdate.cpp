#include "order/PriceListUpdate.h"

#include <thread>

#include "app/AppCommons.h"
#include "app/Messageboxes.h"
#include "app/Text.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/ReplaceFile.h"
#include "platform/Screen.h"
#include "platform/VectorState.h"
#include "platform/net/Http.h"

plat::TObjectPtr<TPriceListUpdateWnd> PriceListUpdateWnd;

namespace {

plat::TWallTime lastCheck{};

const char kInvalidAnswer[] = "Nieprawidłowa odpowiedź serwera.";
const char kTimeout[] = "Connect timeout.";

void ShowWaitWindow() {
    if (!PriceListUpdateWnd) return;
    PriceListUpdateWnd->Show();
    PriceListUpdateWnd->RefreshNow();  // painted now: the wait below lets no message through
}

// Waits for the worker's Done without letting window messages through; false when the limit
// passed first.
bool WaitForWorker(const TPriceListUpdateParams& params, plat::TSteadyTime start) {
    for (;;) {
        if (plat::SteadyNow() - start > PriceListWaitLimit) return false;
        if (params.Done.load(std::memory_order_acquire)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Why the file could not be replaced, for the user.
std::string ReplaceFailure(plat::TReplaceResult result, const std::string& path) {
    switch (result) {
        case plat::TReplaceResult::NotAFile:
            return path + " nie jest zwykłym plikiem.";
        case plat::TReplaceResult::NotCreated:
            return "Nie można utworzyć pliku w folderze programu (" + path + ").";
        default:
            return "Nie można zapisać pliku " + path + ".";
    }
}

// Takes a downloaded list: the file is rewritten only when the list changed, and the day counts
// as done only when the file holds what the program now uses.
void TakeNewList(const CPriceList& fresh) {
    CPriceList& current = PriceList();
    if (current.Differs(fresh)) {
        current.Assign(fresh);
        const std::string& path = MyApp()->FPriceListFile;
        const std::string text = current.SaveToXml() + "\r\n";
        const auto write = [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); };
        const plat::TReplaceResult result = plat::ReplaceFile(path, 0666, write);
        if (result != plat::TReplaceResult::Replaced) {
            ErrorMsg("Cennik został prawidłowo pobrany i odczytany, ale nie można było zapisać go na dysk. Komunikat błędu: " +
                     ReplaceFailure(result, path));
            return;
        }
    }
    SetPriceListUpdateDate(plat::Now());
}

void ReportFailure(const std::string& text) {
    ErrorMsg("Wystąpił krytyczny błąd. " + AsSentence(text) + " Cennik nie został zaktualizowany.");
}

}  // namespace

bool IsPriceListUpdatedToday() {
    return lastCheck != plat::TWallTime{} && plat::LocalDate(lastCheck) == plat::LocalDate(plat::Now());
}

plat::TWallTime GetPriceListUpdateDate() { return lastCheck; }

void SetPriceListUpdateDate(plat::TWallTime date) { lastCheck = date; }

void DownloadPriceList(CPriceList& list, const std::atomic<bool>* cancel) {
    const plat::THttpAnswer answer = plat::HttpGet(PriceListUrl, MaxPriceListAnswer, cancel);
    if (answer.Result == plat::THttpResult::TooLarge) throw plat::Exception(kInvalidAnswer);
    if (answer.Result != plat::THttpResult::Ok) throw plat::Exception(answer.ErrorText);
    if (!list.LoadFromXml(answer.Body.data(), answer.Body.size())) throw plat::Exception(kInvalidAnswer);
}

void PriceListUpdateThread(TPriceListUpdateParams& params) {
    plat::ClearUpperVectorState();  // not the state of the user-interface thread that started this one
    try {
        params.PriceList = std::make_unique<CPriceList>();
        DownloadPriceList(*params.PriceList, &params.Cancel);
        params.Success = true;
    } catch (...) {
        params.ErrorText = plat::ExceptionText(std::current_exception());
        params.PriceList.reset();
        params.Success = false;
    }
    params.Done.store(true, std::memory_order_release);
}

void UpdatePriceList() {
    ShowWaitWindow();
    plat::SetScreenCursor(plat::crHourGlass);
    TPriceListUpdateParams params;
    const plat::TSteadyTime start = plat::SteadyNow();
    std::thread worker(PriceListUpdateThread, std::ref(params));
    const bool done = WaitForWorker(params, start);
    // At the limit the worker's transfer is cancelled (it notices within about a second) and the
    // worker joined, so it never outlives the record it writes; what it produced is dropped.
    if (!done) params.Cancel.store(true, std::memory_order_release);
    worker.join();
    if (PriceListUpdateWnd) PriceListUpdateWnd->CloseDelayed();
    if (!done)
        ReportFailure(kTimeout);
    else if (params.Success)
        TakeNewList(*params.PriceList);
    else
        ReportFailure(params.ErrorText);
    plat::SetScreenCursor(plat::crDefault);
}

TPriceListUpdateWnd::TPriceListUpdateWnd(plat::TControl* owner) : TBaseForm(owner) {
    LoadForm("PriceListUpdateWnd", plat::TBindings()
                                       .Field("Label1", Label1)
                                       .Field("Timer", Timer)
                                       .Handler("TimerTimer", this, &TPriceListUpdateWnd::TimerTimer));
}

void TPriceListUpdateWnd::CloseDelayed() {
    Timer->SetInterval(500);
    Timer->SetEnabled(true);
}

void TPriceListUpdateWnd::TimerTimer(plat::TObject*) {
    Timer->SetEnabled(false);
    Close();
}
