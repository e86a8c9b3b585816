// libFuzzer target for the objects-file reader and the integer conversion.
//
// The first byte chooses what is exercised; the rest is the input. Beyond the
// sanitizers' checks it asserts the reader's contract: a load either succeeds with
// at most 500 objects, or fails with a defined message and leaves the table as it
// was, byte for byte.
#include "objects/loader.h"
#include "platform/integer.h"
#include "platform/textreader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

using namespace zorvane;

bool definedLoadMessage(const std::string& message)
{
    return message == objects::kTooManyObjects ||
           (message.size() >= 31 && message.front() == '\'' && message.ends_with("' is not a valid integer value"));
}

void fuzzLoader(std::string_view bytes)
{
    static auto table = [] {
        auto t = std::make_unique<objects::ObjectTable>();
        platform::StringSource seed("a\n1\n2\n3\nb\n-4\n$5\n6\n");
        platform::TextReader reader(seed);
        if (!objects::readObjects(reader, *t).ok())
            std::abort();
        return t;
    }();
    static auto before = std::make_unique<objects::ObjectTable>();
    *before = *table;

    platform::StringSource source(bytes);
    platform::TextReader reader(source);
    const platform::Status status = objects::readObjects(reader, *table);
    if (status.ok()) {
        if (table->liczba_ob < 0 || table->liczba_ob > objects::kMaxObjects)
            std::abort();
        (void)objects::listing(*table);
    } else if (!definedLoadMessage(status.message()) ||
               std::memcmp(before.get(), table.get(), sizeof(objects::ObjectTable)) != 0) {
        std::abort();
    }
}

void fuzzInteger(std::string_view text)
{
    const platform::IntResult r = platform::strToInt(text);
    if (!r.ok && r.message != "'" + std::string(text) + "' is not a valid integer value")
        std::abort();
    if (r.ok) {
        // Whatever is accepted reads back the same in plain decimal.
        const platform::IntResult again = platform::strToInt(std::to_string(r.value));
        if (!again.ok || again.value != r.value)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        fuzzInteger(input.substr(0, 300));
    else
        fuzzLoader(input);
    return 0;
}
