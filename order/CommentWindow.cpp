/*
 * Binds the comment window's memo and image buttons from its form description. OK and Cancel set
 * the modal result, and Esc closes the window. The comment passes in through SetCommentText and
 * out through CommentText, which turn the order's CR LF line ends into the memo's LF and back.
 */
#include "order/CommentWindow.h"

#include "platform/Keys.h"

plat::TObjectPtr<TCommentWnd> CommentWnd;

namespace {

// Each search resumes just past the inserted text, so a replacement that contains the searched
// text is not replaced again: "a\nb" with "\n" to "\r\n" replaces at 1, then searches from 1 + 2 =
// 3.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TCommentWnd::TCommentWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("CommentWnd", plat::TBindings()
                               .Field("MComment", MComment)
                               .Field("IOK", IOK)
                               .Field("ICancel", ICancel)
                               .Handler("IOKClick", this, &TCommentWnd::IOKClick)
                               .Handler("ICancelClick", this, &TCommentWnd::ICancelClick)
                               .Handler("FormClose", this, &TCommentWnd::FormClose)
                               .Handler("FormKeyDown", this, &TCommentWnd::FormKeyDown));
}

std::string TCommentWnd::CommentText() const { return ReplaceAll(MComment->Text(), "\n", "\r\n"); }

// Only CR LF pairs become LF; a lone CR stays as it is.
void TCommentWnd::SetCommentText(const std::string& comment) { MComment->SetText(ReplaceAll(comment, "\r\n", "\n")); }

void TCommentWnd::IOKClick(plat::TObject*) { SetModalResult(plat::mrOk); }

void TCommentWnd::ICancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }

// The window only hides: the form already makes a closing without a result Cancel, which keeps the
// order's comment, and the next showing fills the memo anew.
void TCommentWnd::FormClose(plat::TObject*, plat::TCloseAction&) {}

void TCommentWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key != plat::VK_ESCAPE) return;
    // Zeroing the key consumes Esc, so it goes no further once it has closed the window.
    Key = 0;
    Close();
}
