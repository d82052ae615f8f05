// Shared ground of the settings dialog tests: a private store per test, reading and writing
// single stored values, and running a dialog class under a script with the plug-in's
// resources current.
#pragma once

#include "dialogkit/ScriptedPresenter.h"
#include "dialogs/MensorApp.h"
#include "settings/SettingsStore.h"
#include "support/HostFixture.h"

#include "RegistryStore.h"

#include <string>
#include <vector>

class DialogTest : public HostTest {
public:
    // The dialogs see an empty store, without the value that keeps the command to the method.
    void SetUp() override {
        HostTest::SetUp();
        RemovePrivateRegistry(registryPath_);
        registryPath_ = UsePrivateRegistry();
    }

    // The stored text, or "<missing>" when the value cannot be read.
    static std::wstring Stored(const std::wstring& name) {
        std::wstring text;
        return GetSetting(kSettingsSubKey, name, text) ? text : L"<missing>";
    }
    static void Store(const std::wstring& name, const std::wstring& text) {
        ASSERT_TRUE(SetSetting(kSettingsSubKey, name, text));
    }
    // The names of the stored values in the order they were first written.
    static std::vector<std::wstring> WrittenOrder() {
        std::vector<std::wstring> names;
        for (const auto& [name, text] : vexreg::ListValues(L"SOFTWARE\\Strelvax\\VEX\\Mensor").values)
            names.push_back(name);
        return names;
    }

    // Runs the dialog modally under the script; after OK its values are saved, as the opener
    // of that dialog does. Returns what DoModal returned.
    template <class D>
    static int Run(const dk::ScriptedPresenter::Script& script) {
        dk::ScriptedPresenter presenter(script);
        MensorModuleState moduleState;
        D dialog;
        int result = dialog.DoModal();
        if (result == dk::IDOK) dialog.SaveToRegistry();
        return result;
    }
};
