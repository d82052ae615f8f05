// Shared ground of the DXF tests: run the plug-in's command on a DXF drawing in-process, write
// the outputs, and let ezdxf read them back.
#pragma once

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/HostDrawing.h"
#include "support/HostFixture.h"

#include <string>
#include <vector>

struct DxfRun {
    drawingio::DxfDrawing drawing;
    drawingio::ExpandResult shapes;
    drawingio::BuildSummary summary;
    std::vector<drawingio::DimGraphic> graphics;
    std::string error;
};

std::string SourcePath(const std::string& relative);
std::string TempPath(const std::string& name);

// Reads the file into the (reset) host, and runs the command on the whole drawing when pick.
bool LoadDxf(const std::string& path, DxfRun& run, bool pick = true,
             drawingio::BuildOptions options = {});
// Reads a DXF text given inline.
bool LoadDxfText(const std::string& text, DxfRun& run, bool pick = true,
                 drawingio::BuildOptions options = {});

// Runs /usr/bin/python3 with the script and the arguments; returns its exit code, its output
// in out.
int RunPython(const std::string& script, const std::vector<std::string>& args, std::string& out);

// A rectangle of four LINE entities as R12 DXF text, with the given extra entities appended.
std::string R12Drawing(const std::string& entities, const std::string& tables = "");
std::string LineEntity(double x1, double y1, double x2, double y2, const std::string& layer = "0",
                       const std::string& linetype = "");
std::string CircleEntity(double x, double y, double r, const std::string& layer);
