#include "objects/loader.h"

#include "platform/integer.h"

#include <chrono>
#include <memory>
#include <thread>

namespace zorvane::objects {

using platform::Status;
using platform::TextReader;

// The staged copy is on the heap because a table takes over 130 kB, much for a stack.
Status readObjects(TextReader& reader, ObjectTable& table)
{
    // Read into a copy and commit only on success, so a failing load can neither mix
    // two files in the table nor change its count.
    auto staged = std::make_unique<ObjectTable>(table);
    Tobiekt overflow; // the record after the 500th, which has no place in the table

    std::int32_t count = 0;
    int field = 0; // 0 name, 1 x, 2 y, 3 c
    std::string line;
    for (;;) {
        const TextReader::Result result = reader.readLine(line);
        if (result == TextReader::Result::Error)
            return Status::failure(reader.errorMessage());
        // Checked before the field is considered, so the marker also ends the data where a number
        // is due. After six lines and "//End" the count is 1, and the second object's name and x
        // stay unused past it.
        if (result == TextReader::Result::End || line == "//End")
            break;

        // Once 500 records are complete, further lines go to `overflow`. Its numbers are still
        // checked, so a bad one is reported before the table is called too full.
        Tobiekt& record = count < kMaxObjects ? staged->obiekty[static_cast<std::size_t>(count)] : overflow;
        if (field == 0) {
            record.nazwa.assign(line);
        } else {
            const platform::IntResult number = platform::strToInt(line);
            if (!number.ok)
                return Status::failure(number.message);
            if (field == 1)
                record.x = number.value;
            else if (field == 2)
                record.y = number.value;
            else
                record.c = static_cast<float>(number.value);
        }
        if (++field == 4) {
            // An extra object fails only with its fourth line; one cut short after 500 complete
            // objects still loads.
            if (count == kMaxObjects)
                return Status::failure(std::string(kTooManyObjects));
            field = 0;
            ++count;
        }
    }

    staged->liczba_ob = count;
    table = *staged;
    return Status::success();
}

Status readObjectsFile(std::string_view fileName, ObjectTable& table, LineEnd* lineEnd, platform::FileStamp* stamp)
{
    // Read whole and taken only when the file did not change while it was read: a
    // file another program rewrites in place is read again once it stands still.
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<platform::FileSource> file;
        if (Status opened = platform::FileSource::open(fileName, file); !opened.ok())
            return opened;
        auto staged = std::make_unique<ObjectTable>(table);
        TextReader reader(*file);
        Status read = readObjects(reader, *staged);
        // The rest only for the stamp: the lines after the data are never used.
        const bool restRead = file->readRest().ok();
        if (file->unchangedSinceOpened()) {
            if (!read.ok())
                return read;
            table = *staged;
            if (lineEnd != nullptr)
                *lineEnd = reader.firstLineEndedWithCrLf() ? LineEnd::CrLf : LineEnd::Lf;
            if (stamp != nullptr) {
                *stamp = file->stamp();
                if (!restRead)
                    stamp->hash.reset();
            }
            return Status::success();
        }
        if (attempt == kReadTries)
            return Status::failure(std::string(kChangedWhileRead));
        // Time for the other program to finish writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 << attempt));
    }
}

Status load(ObjectTable& table, std::string_view fileName, bool drawMarkers, platform::Controls& controls,
            LineEnd* lineEnd, platform::FileStamp* stamp)
{
    using platform::Control;
    if (Status read = readObjectsFile(fileName, table, lineEnd, stamp); !read.ok())
        return read;

    const std::vector<std::string> lines = listing(table);
    controls.setLines(Control::Memo, lines);
    if (drawMarkers)
        controls.click(Control::pok_ob);
    else
        controls.setVisible(Control::obiekty_i, false);
    controls.setFocus(Control::Licz);
    return Status::success();
}

} // namespace zorvane::objects
