#include "cli/rendercommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // The arguments as the bytes they are: file names need not be valid text.
    const std::vector<std::string> arguments(argv, argv + argc);
    return zorvane::cli::runRender(arguments, std::cout, std::cerr);
}
