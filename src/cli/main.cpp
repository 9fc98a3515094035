#include <unistd.h>

#include <iostream>

#include "cli/cli.h"
#include "model/catalogue.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vastrel::cli::run(
        args, vastrel::allCategories(),
        {std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, &std::cin, ::isatty(STDIN_FILENO) == 1});
}
