#pragma once
// The price-list download: at most once a calendar day, when the user is about to send an order,
// the lab's list is fetched on a worker thread while the small stay-on-top wait window shows; a
// list that differs from the current one replaces it and is written to "pricelist.xml".
//
// The main window's Send calls it so:
//     if (!IsPriceListUpdatedToday()) UpdatePriceList();   // then opens the send window whatever happened
#include <atomic>
#include <memory>
#include <string>

#include "app/BaseForm.h"
#include "order/Pricelist.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Timer.h"

// What the worker and the waiting code share. The worker writes ErrorText, Success and PriceList,
// then sets Done (release) as its very last write; the driver reads them only after it has seen
// Done (acquire). Cancel goes the other way: the driver sets it when it stops waiting.
struct TPriceListUpdateParams {
    std::string ErrorText;
    std::atomic<bool> Done{false};
    bool Success = false;
    std::unique_ptr<CPriceList> PriceList;  // the worker's new list; null after a failure
    std::atomic<bool> Cancel{false};
};

// True when the last download that ended well happened on today's local calendar date. The date
// lives only in memory, so the first Send of every run downloads.
bool IsPriceListUpdatedToday();
// The moment of the last check that ended well; the zero time before the first.
plat::TWallTime GetPriceListUpdateDate();
void SetPriceListUpdateDate(plat::TWallTime date);

// The whole download on the calling user-interface thread, which it blocks for at most a minute
// (measured on the steady clock); every outcome is reported to the user here. A worker still
// running at the limit is cancelled and joined, and whatever it produced is dropped.
void UpdatePriceList();
// The worker's entry.
void PriceListUpdateThread(TPriceListUpdateParams& params);
// Fills the empty list from the lab's price-list endpoint; throws plat::Exception with the HTTP
// client's message, or "Nieprawidłowa odpowiedź serwera." when the answer is no price list.
void DownloadPriceList(CPriceList& list, const std::atomic<bool>* cancel = nullptr);

// The answer is bounded: the lab's list is a few kilobytes.
inline constexpr std::size_t MaxPriceListAnswer = 4 << 20;
// How long the user-interface thread waits for the worker.
inline constexpr std::chrono::seconds PriceListWaitLimit{60};

class TPriceListUpdateWnd : public TBaseForm {
  public:
    explicit TPriceListUpdateWnd(plat::TControl* owner);

    plat::TLabel* Label1;
    plat::TTimer* Timer;

    // Closes the window half a second later, as soon as window messages flow again.
    void CloseDelayed();
    void TimerTimer(plat::TObject* Sender);
};

extern plat::TObjectPtr<TPriceListUpdateWnd> PriceListUpdateWnd;
