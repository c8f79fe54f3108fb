#include "session/run_log.h"

#include "common/file_io.h"
#include "common/format.h"

namespace kh {

bool TRunLog::WriteLog(std::string_view text)
{
    logLines_.insert(logLines_.begin(), Format("%s %s", FormatCompactDateTime(clock_.Now()), text));
    std::string all;
    for (const auto& l : logLines_) {
        all += l;
        all += '\n';
    }
    return WriteFileAtomic(file_, all);
}

} // namespace kh
