#pragma once

#include "cli/textmodule/qttextpainter.h"
#include "cli/rendercommand.h"
#include "renderprocess.h"

#include <sstream>
#include <string>
#include <vector>

namespace zorvane::cli {

// In-process runs draw names with the painter linked in, not the module.
inline const bool kPainterLinkedIn = (useTextPainter(&qtTextPainter()), true);

// zorvane-render's command flow in this process: the status and both streams.
inline Outcome runInProcess(std::vector<std::string> args)
{
    args.insert(args.begin(), "zorvane-render");
    std::ostringstream out;
    std::ostringstream err;
    const int status = runRender(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace zorvane::cli
