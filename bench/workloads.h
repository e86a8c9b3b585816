#pragma once

#include "objects/loader.h"
#include "objects/objecttable.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace zorvane::bench {

// examples/random500.txt, read once. A benchmark without its workload measures
// nothing, so a failed read ends the program with the reason.
inline const objects::ObjectTable& randomObjects()
{
    static const auto table = [] {
        auto t = std::make_unique<objects::ObjectTable>();
        const platform::Status s = objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", *t);
        if (!s.ok()) {
            std::fprintf(stderr, "random500.txt: %s\n", s.message().c_str());
            std::exit(1);
        }
        return t;
    }();
    return *table;
}

} // namespace zorvane::bench
