#include "cli/cli.h"
#include "common/heap.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    kh::PrepareHeapForLoading();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    int rc = kh::RunCli(args, std::cout, std::cerr);
    // Output that did not reach its file (a full disk, a closed pipe) is a failure, not a success.
    const int before = errno;
    const bool failedBefore = !std::cout;
    errno = 0;
    std::cout.flush();
    if (!std::cout) {
        // The reason, where it is one a write gives (a failure earlier in the run may have seen
        // other calls fail since).
        const int why = failedBefore ? before : errno;
        const bool writeError = why == ENOSPC || why == EPIPE || why == EIO || why == EDQUOT || why == EFBIG ||
                                why == EBADF || why == EROFS;
        std::cerr << "keelhaven-cli: cannot write the output"
                  << (writeError ? ": " + std::generic_category().message(why) : std::string()) << "\n";
        return 1;
    }
    return rc;
}
