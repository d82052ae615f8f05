// The presentation for tests: a script plays the user. Each dialog that opens is handed to the
// script, which clicks, selects, types and reads the controls through the dialog's user side;
// a DoModal that a click starts hands the nested dialog to the script in turn. A dialog the
// script leaves open is closed as with the window's close box (Cancel).
#pragma once

#include "dialogkit/Dialog.h"

#include <functional>
#include <vector>

namespace dk {

class ScriptedPresenter : public Presenter {
public:
    using Script = std::function<void(Dialog& dialog)>;

    // Installs itself as the current presenter until destroyed.
    explicit ScriptedPresenter(Script script);
    ~ScriptedPresenter() override;

    void RunModal(Dialog& dialog) override;

    // Template ids of the dialogs shown, in the order they opened.
    const std::vector<int>& Shown() const { return shown_; }
    // How many dialogs the script left open.
    int LeftOpen() const { return leftOpen_; }

private:
    Script script_;
    PresenterScope scope_;
    std::vector<int> shown_;
    int leftOpen_ = 0;
};

}  // namespace dk
