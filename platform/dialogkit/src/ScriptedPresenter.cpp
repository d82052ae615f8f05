// The scripted presentation used by tests.
#include "dialogkit/ScriptedPresenter.h"

namespace dk {

// Runs the script once on each dialog shown and records its template id; a dialog the script
// leaves open is counted and cancelled.
ScriptedPresenter::ScriptedPresenter(Script script) : script_(std::move(script)), scope_(*this) {}

ScriptedPresenter::~ScriptedPresenter() = default;

void ScriptedPresenter::RunModal(Dialog& dialog) {
    shown_.push_back(dialog.TemplateId());
    if (script_) script_(dialog);
    if (!dialog.HasEnded()) {
        ++leftOpen_;
        dialog.EndDialog(IDCANCEL);
    }
}

}  // namespace dk
