#include "objects/loader.h"
#include "objects/writer.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zorvane::objects {
namespace {

using testing::readAll;

const std::string kLoaded = "plus\n150\n250\n10\nminus\n350\n250\n-10\n//End\n";
const std::string kOurs = "plus\n160\n250\n10\n//End\n";

// What another program or window does to the file between our load and our save,
// and whether our save may replace it.
TEST(SaveObjectsText, ReplacesTheFileOnlyWhileItHoldsWhatWasLoaded)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> meanwhile;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&) {}, true},
        {"touched, its bytes the same",
         [](const std::string& path) {
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
         },
         true},
        {"written again with the same bytes", [](const std::string& path) { std::ofstream(path) << kLoaded; }, true},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, true},
        {"an object added", [](const std::string& path) { std::ofstream(path) << kLoaded.substr(0, kLoaded.size() - 6) << "new\n1\n2\n3\n//End\n"; },
         false},
        {"the same size, one digit other",
         [](const std::string& path) {
             std::string other = kLoaded;
             other[5] = '9';
             std::ofstream(path) << other;
         },
         false},
        {"emptied", [](const std::string& path) { std::ofstream(path).flush(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchDir dir;
        const std::string path = dir.write("f.txt", kLoaded);
        auto table = std::make_unique<ObjectTable>();
        platform::FileStamp loaded;
        ASSERT_TRUE(readObjectsFile(path, *table, nullptr, &loaded).ok());
        c.meanwhile(path);
        const std::string before = std::filesystem::exists(path) ? readAll(path) : "";
        const SaveResult saved = saveObjectsText(path, kOurs, loaded);
        EXPECT_TRUE(saved.status.ok()) << saved.status.message();
        EXPECT_EQ(saved.changedOnDisk, !c.replaced);
        EXPECT_EQ(saved.saved(), c.replaced);
        EXPECT_EQ(readAll(path), c.replaced ? kOurs : before);
        EXPECT_EQ(testing::listing(dir.dir()), std::vector<std::string>{"f.txt"});
    }
}

// Two windows on one file: B adds and saves, then A's save finds B's object there
// and leaves it; without a stamp (overwrite asked for) A's save replaces it.
TEST(SaveObjectsText, TwoWindowsOnOneFileLoseNothingUnasked)
{
    testing::ScratchDir dir;
    const std::string path = dir.write("f.txt", kLoaded);
    auto a = std::make_unique<ObjectTable>();
    auto b = std::make_unique<ObjectTable>();
    platform::FileStamp stampA;
    platform::FileStamp stampB;
    ASSERT_TRUE(readObjectsFile(path, *a, nullptr, &stampA).ok());
    ASSERT_TRUE(readObjectsFile(path, *b, nullptr, &stampB).ok());
    const std::string bText = kLoaded.substr(0, kLoaded.size() - 6) + "added\n1\n2\n3\n//End\n";
    const SaveResult bSaved = saveObjectsText(path, bText, stampB);
    ASSERT_TRUE(bSaved.saved());
    // B's next save checks against what B wrote.
    EXPECT_TRUE(saveObjectsText(path, bText, bSaved.stamp).saved());

    const SaveResult aSaved = saveObjectsText(path, kOurs, stampA);
    EXPECT_TRUE(aSaved.changedOnDisk);
    EXPECT_EQ(readAll(path), bText);
    const SaveResult overwritten = saveObjectsText(path, kOurs, std::nullopt);
    EXPECT_TRUE(overwritten.saved());
    EXPECT_EQ(readAll(path), kOurs);
    // The stamp of the save is the file's: the next save of B is now the one refused.
    EXPECT_TRUE(saveObjectsText(path, kOurs, overwritten.stamp).saved());
    EXPECT_TRUE(saveObjectsText(path, bText, bSaved.stamp).changedOnDisk);
}

} // namespace
} // namespace zorvane::objects
