// The app's entry: command line, settings, engine, scenes, and the backend loop.
#pragma once

namespace app {

int RunApp(int argc, char** argv);

}  // namespace app
