// The page of `vexhost open`: the drawing, its layers and dimensions, the command area, and the
// settings dialogs shown over it.
#pragma once

#include <string>

namespace vexhost {

const std::string& OpenPageHtml();

}  // namespace vexhost
