// The application object and its resources.
#include "dialogs/MensorApp.h"

#include "dialogs/DialogBitmaps.h"
#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplates.h"

// Builds the plug-in's dialog templates and bitmaps on first request and keeps them in one global
// application object. Creating a MensorModuleState fetches them from that object and hands them to
// its scope, so the first such object also triggers the build.
CMensorApp theApp;

CMensorApp::CMensorApp() = default;

CMensorApp::~CMensorApp() = default;

const dk::ResourceModule& CMensorApp::Resources() {
    if (!resources_) {
        // The module is filled through a local pointer and moved to resources_ last, so an
        // exception on the way leaves resources_ empty and the next call starts over.
        auto module = std::make_unique<dk::ResourceModule>("mensor");
        module->AddDialog(MainDialogTemplate());
        module->AddDialog(Method1DialogTemplate());
        module->AddDialog(Method2DialogTemplate());
        module->AddDialog(Method3DialogTemplate());
        module->AddDialog(Method4DialogTemplate());
        module->AddBitmap(ids::kBitmapOverall, DrawMethodPicture(1));
        module->AddBitmap(ids::kBitmapStep, DrawMethodPicture(2));
        module->AddBitmap(ids::kBitmapSerial, DrawMethodPicture(3));
        module->AddBitmap(ids::kBitmapAxis, DrawMethodPicture(4));
        module->AddBitmap(ids::kBitmapFirstAbove, DrawConfigurationPicture(1));
        module->AddBitmap(ids::kBitmapFirstBelow, DrawConfigurationPicture(2));
        module->AddBitmap(ids::kBitmapFirstLeft, DrawConfigurationPicture(3));
        module->AddBitmap(ids::kBitmapFirstRight, DrawConfigurationPicture(4));
        module->AddBitmap(ids::kBitmapSingleView, DrawSingleViewPicture());
        resources_ = std::move(module);
    }
    return *resources_;
}

MensorModuleState::MensorModuleState() : scope_(theApp.Resources()) {}
