#include "cli/rendercommand.h"
#include "platform/safewrite.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // The arguments as the bytes they are: file names need not be valid text.
    const std::vector<std::string> arguments(argv, argv + argc);
    // An output cut off by Ctrl+C or a stop leaves no temporary file beside it.
    zorvane::platform::removeTemporaryFilesOnSignals();
    return zorvane::cli::runRender(arguments, std::cout, std::cerr);
}
