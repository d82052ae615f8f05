// The plug-in's application object: it owns the plug-in's resources (the dialog templates and
// the bitmaps), and MensorModuleState makes them the current resources while the plug-in's
// dialogs run inside the host.
#pragma once

#include "dialogkit/Resources.h"

#include <memory>

class CMensorApp {
public:
    CMensorApp();
    virtual ~CMensorApp();

    // Built on first use: templates of the five dialogs and the nine bitmaps.
    const dk::ResourceModule& Resources();

private:
    std::unique_ptr<dk::ResourceModule> resources_;
};

extern CMensorApp theApp;

// For the lifetime of the object the plug-in's resources are current; the host's (or
// whatever was current) come back after it.
class MensorModuleState {
public:
    MensorModuleState();

private:
    dk::ResourceScope scope_;
};
