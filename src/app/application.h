// The program tgdelta: start-up, the event loop until the window is closed, and the exit
// status (0 when the window was closed, 1 when it could not be created).
#pragma once

namespace tgdelta::app {

int RunApplication(int& argc, char** argv);

}  // namespace tgdelta::app
