// The page that draws the running dialogs from their published state.
#pragma once

#include <string>

namespace dk {

const std::string& DialogPageHtml();

}  // namespace dk
