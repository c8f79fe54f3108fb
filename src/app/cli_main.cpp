#include "cli/cli.h"
#include "common/heap.h"

#include <iostream>

int main(int argc, char** argv)
{
    kh::PrepareHeapForLoading();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    int rc = kh::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
