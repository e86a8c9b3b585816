// Several objects files in one run: output name patterns, the report blocks, failing
// files among good ones, and every file drawn as a run of its own would draw it.
#include "cli/rendercommand.h"
#include "inprocess.h"
#include "scratchdir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zorvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::readAll;
using testing::listing;

// The tests below run the command in-process on these example files and compare its status, texts
// and written files with expected values or with separate single-file runs. The folder comes from
// the build as a macro. This string must stay first, since the paths after it are built from it
// during initialization, which follows the order of definition within a file. The base names
// matter too: "1" is also what {n} gives for a first file, which some of the collision cases rely
// on.
const std::string kExamples = ZORVANE_EXAMPLES_DIR;
const std::string kOne = kExamples + "/1.txt";
const std::string kDipole = kExamples + "/dipole.txt";
const std::string kRandom = kExamples + "/random500.txt";

// Each case gets a fresh folder and compares its complete listing, so a stray or missing output
// fails as well as a wrongly named one.
TEST(Batch, PatternsNameEachFilesOutputs)
{
    struct Case {
        std::string pattern;
        std::vector<std::string> files;
        std::vector<std::string> written;
    };
    // {name} is the input's file name without its extension and {n} its position, counted from 1.
    // {n:04} pads with zeros to four digits, and doubled braces stand for literal ones:
    // "{{{name}}}-{n:02}.png" for 1.txt in first place gives "{1}-01.png". The same input given
    // twice is accepted when {n} keeps the outputs apart.
    const std::vector<Case> cases = {
        {"{name}.png", {kOne, kDipole}, {"1.png", "dipole.png"}},
        {"{n}.png", {kOne, kOne, kDipole}, {"1.png", "2.png", "3.png"}},
        {"frame-{n:04}.png", {kDipole, kOne}, {"frame-0001.png", "frame-0002.png"}},
        {"{{{name}}}-{n:02}.png", {kOne, kDipole}, {"{1}-01.png", "{dipole}-02.png"}},
        // With one file too the fields are filled in.
        {"{name}-{n}.png", {kOne}, {"1-1.png"}},
    };
    for (const Case& c : cases) {
        const ScratchDir scratch;
        std::vector<std::string> args = {"-o", scratch.path(c.pattern)};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Outcome r = runInProcess(args);
        EXPECT_EQ(r.status, kDone) << c.pattern << ": " << r.err;
        // The listing is compared in sorted order, while a case may give its files in any order.
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listing(scratch.dir()), expected) << c.pattern;
    }
}

// The refusals fall into four groups: several inputs without a field in the pattern, malformed
// fields or braces, two outputs that end up at one path, and conflicting uses of standard output.
// The patterns are relative and no scratch folder is used, so a row that was wrongly accepted
// would write into the working directory.
TEST(Batch, PatternErrorsAreUsageErrors)
{
    const std::string other = kExamples + "/../examples/1.txt"; // another path to 1.txt's name
    struct Case {
        std::vector<std::string> args;
        std::string message; // the message, or its end
    };
    // Collisions are judged after the fields are filled in. With dipole.txt and 1.txt in that
    // order, --npy d/{n} gives d/1 for the first and --svg d/{name} gives d/1 for the second.
    // "picture" and "./picture" also count as one path. With one input the message names the two
    // options, with several the two inputs. A width needs its leading 0 and a value of 1 to 20, so
    // {n:4}, {n:00} and {n:021} are all refused.
    const std::vector<Case> cases = {
        {{"-o", "out.png", kOne, kDipole}, "2 objects files need a name pattern: -o 'out.png' has no {name} or {n}"},
        {{"--npy", "grid.npy", kOne, kDipole}, "--npy 'grid.npy' has no {name} or {n}"},
        {{"-o", "{x}.png", kOne}, "bad value '{x}.png': -o knows the fields {name}, {n} and {n:0W} (W 1..20), not {x}"},
        {{"-o", "{n:4}.png", kOne}, "not {n:4}"},
        {{"-o", "{n:00}.png", kOne}, "not {n:00}"},
        {{"-o", "{n:021}.png", kOne}, "not {n:021}"},
        {{"-o", "{n.png", kOne}, "bad value '{n.png': -o has a '{' without its '}' (a brace is written {{)"},
        {{"-o", "n}.png", kOne}, "bad value 'n}.png': -o has a '}' without its '{' (a brace is written }})"},
        {{"-o", "{name}.png", kOne, kDipole, other},
         "'" + kOne + "' and '" + other + "' would both write '1.png'"},
        {{"-o", "d/{name}.png", "--npy", "d/{name}.png", kOne, kDipole},
         "'" + kOne + "' and '" + kOne + "' would both write 'd/1.png'"},
        {{"-o", "-", "--report", kOne}, "--report and an output written to standard output (-) cannot go together"},
        {{"-o", "-", "--npy", "-", kOne}, "-o - and --npy - would both write to standard output"},
        {{"--potential-npy", "-", "--svg", "-", kOne}, "--svg - and --potential-npy - would both write to standard output"},
        {{"--svg", "-", "--report", kOne}, "--report and an output written to standard output (-) cannot go together"},
        {{"--svg", "picture.svg", kOne, kDipole}, "--svg 'picture.svg' has no {name} or {n}"},
        {{"--potential-npy", "phi.npy", kOne, kDipole}, "--potential-npy 'phi.npy' has no {name} or {n}"},
        {{"--svg", "{nam}.svg", kOne}, "bad value '{nam}.svg': --svg knows the fields {name}, {n} and {n:0W} (W 1..20), not {nam}"},
        {{"--npy", "d/{n}", "--svg", "d/{name}", kDipole, kOne},
         "'" + kDipole + "' and '" + kOne + "' would both write 'd/1'"},
        {{"--potential-npy", "{n}.npy", "-o", "{name}.npy", kOne, kDipole},
         "'" + kOne + "' and '" + kOne + "' would both write '1.npy'"},
        {{"-o", "picture", "--svg", "./picture", kOne}, "-o and --svg would both write './picture'"},
        {{"--npy", "{name}.npy", "--potential-npy", "1.npy", kOne}, "--npy and --potential-npy would both write '1.npy'"},
    };
    for (const Case& c : cases) {
        const Outcome r = runInProcess(c.args);
        EXPECT_EQ(r.status, kBadUsage) << c.message;
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(r.err.rfind("zorvane-render: ", 0), 0u) << r.err;
        // The text must be followed at once by the line end and the help hint. A row may therefore
        // leave out the start of a message but not its end.
        EXPECT_NE(r.err.find(c.message + "\nTry 'zorvane-render --help'.\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The dipole comes both before and after the other file, so anything one file leaves behind for
// the next would show as a difference from the separate runs.
TEST(Batch, ReportBlocksInInputOrderEachAsARunOfItsOwn)
{
    const std::vector<std::string> files = {kDipole, kOne, kDipole};
    const Outcome all = runInProcess({"--report", files[0], files[1], files[2]});
    ASSERT_EQ(all.status, kDone) << all.err;
    std::string expected;
    for (const std::string& file : files) {
        const Outcome alone = runInProcess({"--report", file});
        ASSERT_EQ(alone.status, kDone);
        // A run with one file prints its report without a heading; a run with several puts the
        // path and a colon before each block.
        expected += file + ":\n" + alone.out;
    }
    EXPECT_EQ(all.out, expected);
    EXPECT_EQ(all.err, "");
}

TEST(Batch, EachFileDrawnAndWrittenAsARunOfItsOwn)
{
    // A small window leaves most of the grid to what the run starts from: a file
    // after a larger one must not see that one's field, picture, sliders or overlays.
    const ScratchDir scratch;
    // The 500-object file runs first and again third, so both small files follow it, and it also
    // has to come out the same after a small one.
    const std::vector<std::string> files = {kRandom, kOne, kRandom, kDipole};
    const std::vector<std::string> common = {"--window", "120,90", "--threads", "--markers", "dots,names",
                                             "--mnoz", "max"};
    struct Case {
        std::vector<std::string> options;
        // A flat list of pairs, which the loops below walk in steps of two. The -o png pair must
        // stay first in every case, because the byte comparison starts at the second pair.
        std::vector<std::string> outputs; // option, extension
    };
    std::vector<std::string> overlays = common;
    overlays.insert(overlays.end(), {"--field-lines", "8", "--equipotentials", "auto"});
    const std::vector<Case> cases = {
        {common, {"-o", "png", "--npy", "npy"}},
        {overlays, {"-o", "png", "--svg", "svg", "--potential-npy", "phi"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        // Adds an option and its pattern for each pair, for example -o with batch-{n}.png, so that
        // the batch's outputs stay apart by input position.
        for (std::size_t o = 0; o < c.outputs.size(); o += 2)
            args.insert(args.end(), {c.outputs[o], scratch.path("batch-{n}." + c.outputs[o + 1])});
        args.insert(args.end(), files.begin(), files.end());
        ASSERT_EQ(runInProcess(args).status, kDone);
        for (std::size_t k = 0; k < files.size(); ++k) {
            std::vector<std::string> alone = c.options;
            // The alone.* files are overwritten for every input, so each must be compared before
            // the loop moves on.
            for (std::size_t o = 0; o < c.outputs.size(); o += 2)
                alone.insert(alone.end(), {c.outputs[o], scratch.path("alone." + c.outputs[o + 1])});
            alone.push_back(files[k]);
            ASSERT_EQ(runInProcess(alone).status, kDone);
            // {n} counts from 1 while k counts from 0.
            const std::string n = std::to_string(k + 1);
            for (std::size_t o = 2; o < c.outputs.size(); o += 2) {
                const std::string& extension = c.outputs[o + 1];
                // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps a failure from
                // printing whole binary files.
                EXPECT_TRUE(readAll(scratch.path("batch-" + n + "." + extension)) ==
                            readAll(scratch.path("alone." + extension)))
                    << files[k] << " " << c.outputs[o];
            }
            // The PNGs are decoded and compared as pictures, so only their image content has to
            // agree, not the bytes of the encoding.
            EXPECT_EQ(QImage(QString::fromStdString(scratch.path("batch-" + n + ".png"))),
                      QImage(QString::fromStdString(scratch.path("alone.png"))))
                << files[k];
        }
    }
}

TEST(Batch, FailingFilesAreReportedAndTheOthersStillRun)
{
    const ScratchDir scratch;
    const std::string missing = scratch.path("missing.txt");
    // The space after 12 is the error: the number is refused as written, not trimmed, and the
    // message quotes it with the space.
    const std::string bad = scratch.write("bad.txt", "a\n12 \n3\n4\n//End\n");
    fs::create_directory(scratch.dir() / "out");
    // A folder already holding the output's name makes the write fail even for root, whom file
    // permissions would not stop.
    fs::create_directory(scratch.dir() / "out" / "blocked.png"); // a folder where a picture goes
    const std::string blocked = scratch.write("blocked.txt", "b\n5\n6\n7\n//End\n");

    // The two failing files stand between good ones, so the dipole's report and picture show that
    // the run continued past them.
    const Outcome loads = runInProcess({"--report", "-o", scratch.path("out/{name}.png"), kOne, missing, bad, kDipole});
    EXPECT_EQ(loads.status, kLoadFailed);
    // Errors come one per line in input order, each led by the path of the file it concerns.
    EXPECT_EQ(loads.err, missing + ": File not found.\n" + bad + ": '12 ' is not a valid integer value.\n");
    EXPECT_EQ(loads.out, kOne + ":\n" + runInProcess({"--report", kOne}).out + kDipole + ":\n" + runInProcess({"--report", kDipole}).out);
    // blocked.png is the folder made above, not an output of this run. The files that failed to
    // load leave no picture, not even an empty one.
    EXPECT_EQ(listing(scratch.dir() / "out"), (std::vector<std::string>{"1.png", "blocked.png", "dipole.png"}));

    // The exit status is the highest: a write failure (3) over a load failure (1).
    const Outcome writes = runInProcess({"-o", scratch.path("out/{name}.png"), blocked, missing, kOne});
    // The write failure comes first and the load failure after it, so a status taken simply from
    // the last failure would be wrong here.
    EXPECT_EQ(writes.status, kWriteFailed);
    EXPECT_EQ(writes.err, blocked + ": cannot write '" + scratch.path("out/blocked.png") +
                              "': File access denied.\n" + missing + ": File not found.\n");
    // The failed write must leave what stood at the output's path in place, neither removed nor
    // replaced by a file.
    EXPECT_TRUE(fs::is_directory(scratch.dir() / "out" / "blocked.png"));
}

// However many threads share a run's files, each output byte, the report blocks and
// the messages, in the files' order, are those of one thread.
TEST(Batch, EveryThreadCountWritesTheSameFilesAndMessages)
{
    const ScratchDir scratch;
    const std::string missing = scratch.path("missing.txt");
    const std::string bad = scratch.write("bad.txt", "a\n12 \n3\n4\n//End\n");
    const std::vector<std::string> files = {kRandom, missing, kDipole, kOne, bad, kRandom, kDipole};
    const std::vector<std::string> outputs = {"-o", "png", "--npy", "npy", "--svg", "svg", "--potential-npy", "phi"};
    Outcome first;
    for (const int jobs : {1, 2, 3, 8}) {
        const fs::path folder = scratch.dir() / ("jobs" + std::to_string(jobs));
        fs::create_directory(folder);
        std::vector<std::string> args = {"--jobs", std::to_string(jobs), "--report", "--threads", "--markers", "dots,names",
                                         "--field-lines", "8", "--equipotentials", "auto"};
        for (std::size_t o = 0; o < outputs.size(); o += 2)
            args.insert(args.end(), {outputs[o], (folder / ("{n}." + outputs[o + 1])).string()});
        args.insert(args.end(), files.begin(), files.end());
        const Outcome run = runInProcess(args);
        EXPECT_EQ(run.status, kLoadFailed) << jobs;
        if (jobs == 1) {
            first = run;
            EXPECT_EQ(run.err, missing + ": File not found.\n" + bad + ": '12 ' is not a valid integer value.\n");
            continue;
        }
        EXPECT_EQ(run.out, first.out) << jobs;
        EXPECT_EQ(run.err, first.err) << jobs;
        EXPECT_EQ(listing(folder), listing(scratch.dir() / "jobs1")) << jobs;
        for (const std::string& name : listing(folder))
            EXPECT_TRUE(readAll((folder / name).string()) == readAll((scratch.dir() / "jobs1" / name).string()))
                << jobs << " " << name;
    }
}

} // namespace
} // namespace zorvane::cli
