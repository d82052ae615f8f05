// The page of `vexhost open`: the drawing, its layers and dimensions, the command area, and the
// settings dialogs shown over it.
#pragma once

#include <string>

namespace vexhost {

const std::string& OpenPageHtml();

// The page's script: it draws the picture the SVG writer made and the runs' dimensions over it,
// moves the view (pan, zoom about the cursor, zoom to extents), hides layers, and turns mouse,
// keys and typed coordinates into the host's inputs: start, a window, a point (snapped to the
// candidates the session sent), confirm, escape. What the command says and what it made come
// back in the session's state; the page decides nothing about picking, prompts or placement.
const char* OpenPageScript();

}  // namespace vexhost
