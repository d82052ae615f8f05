// Helpers of the DXF tests: the in-process run of the command on a DXF drawing (the plug-in is
// linked in and entered through Startup, as the host would), inline R12 drawings, and ezdxf as
// the outside reader of what we write.
#include "DxfTestSupport.h"

#include "host/Startup.h"
#include "support/HostFixture.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/wait.h>

std::string SourcePath(const std::string& relative) {
    return std::string(MENSOR_SOURCE_DIR) + "/" + relative;
}

std::string TempPath(const std::string& name) {
    // The generator is seeded once per process and advances with each call, so two calls with the
    // same name get different directories. The directory exists on return, the file does not.
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("mensor-dxf-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

namespace {

// Expects a host already reset and run.drawing already read. With pick false it stops after
// building the host drawing, so run.graphics stays as it was.
bool Finish(DxfRun& run, bool pick, const drawingio::BuildOptions& options) {
    run.shapes = drawingio::ExpandDrawing(run.drawing);
    vex::Host& host = vex::TheHost();
    run.summary = drawingio::BuildHostDrawing(run.drawing, run.shapes, host, options);
    if (pick) {
        // A private store, in which the command runs the method alone: these tests count the
        // method's dimensions as the reading and writing carry them.
        static const std::string registry = [] {
            // The static initializer runs on the first pick only, and before Startup, so the
            // plug-in starts with the private store in place; later picks reuse it.
            std::string path = UsePrivateRegistry();
            SetCompletion(false);
            return path;
        }();
        host.SetCallLog(false);
        if (Startup() < 0) {
            run.error = "Startup failed";
            return false;
        }
        // The pick must fall between start and end of the command, and its event follows the
        // selection it reports. The graphics are collected once the command has ended.
        host.StartCommand();
        host.WindowPick();
        host.SendEvent(VEX_CODE_PICK_DONE);
        host.EndCommand();
        run.graphics = drawingio::DimensionGraphics(host);
    }
    return true;
}

}  // namespace

bool LoadDxf(const std::string& path, DxfRun& run, bool pick, drawingio::BuildOptions options) {
    // Resetting comes before reading, so nothing from an earlier drawing remains even when the
    // read fails.
    vex::ResetHost();
    if (!drawingio::ReadDxfFile(path, run.drawing, run.error)) return false;
    return Finish(run, pick, options);
}

bool LoadDxfText(const std::string& text, DxfRun& run, bool pick, drawingio::BuildOptions options) {
    vex::ResetHost();
    if (!drawingio::ReadDxfText(text, "inline.dxf", run.drawing, run.error)) return false;
    return Finish(run, pick, options);
}

int RunPython(const std::string& script, const std::vector<std::string>& args, std::string& out) {
    std::string cmd = "/usr/bin/python3 '" + script + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    // Joins stderr to the pipe, so a Python traceback also lands in out.
    cmd += " 2>&1";
    out.clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // pclose gives a wait status, not the exit code: a script exiting with 3 yields 768 on Linux,
    // which WEXITSTATUS turns back into 3. Without a normal exit the result is -1, as when popen
    // fails.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LineEntity(double x1, double y1, double x2, double y2, const std::string& layer,
                       const std::string& linetype) {
    std::ostringstream o;
    o << "0\nLINE\n8\n" << layer << "\n";
    // Without group 6 the entity takes the linetype of its layer.
    if (!linetype.empty()) o << "6\n" << linetype << "\n";
    // The stream keeps its default six significant digits, so 1234.5678 is written as 1234.57.
    o << "10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n" << y2 << "\n31\n0\n";
    return o.str();
}

std::string CircleEntity(double x, double y, double r, const std::string& layer) {
    std::ostringstream o;
    o << "0\nCIRCLE\n8\n" << layer << "\n10\n" << x << "\n20\n" << y << "\n30\n0\n40\n" << r << "\n";
    return o.str();
}

std::string R12Drawing(const std::string& entities, const std::string& tables) {
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
    if (!tables.empty()) s += "0\nSECTION\n2\nTABLES\n" + tables + "0\nENDSEC\n";
    // The entities text must end in a line break, since the ENDSEC pair is appended straight after
    // it.
    s += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    return s;
}
