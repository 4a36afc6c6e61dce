// The keys the viewer's screens take, as the window system's keys map onto them.
#pragma once

namespace host {

enum class ViewerKey { kChar, kUp, kDown, kLeft, kRight, kEnter, kEscape, kBackspace, kPageUp, kPageDown, kTab, kHome, kEnd };

}  // namespace host
