// A drag's frames among many objects take the overlays in once the frame's whole
// work fits within a frame, and give them back once frames with them run long; few
// objects keep them in the frame whatever was measured.
#include "session/framebudget.h"

#include "session/backgroundoverlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvane::session {
namespace {

using std::chrono::milliseconds;

struct Step {
    enum Kind { FrameAlone, FrameWithOverlays, Background } kind;
    std::size_t objects;
    int ms;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    std::size_t asked; // the objects of the frame to come
    bool inFrame;
};

TEST(FrameBudget, TheOverlaysGoInTheFrameOnlyWhileTheyFit)
{
    constexpr std::size_t kMany = 500;
    constexpr std::size_t kFew = kOverlaysInFrame;
    const std::vector<Case> cases = {
        {"nothing measured yet", {}, kMany, false},
        {"few objects, whatever was measured", {{Step::FrameAlone, kFew, 40}, {Step::Background, kFew, 90}}, kFew, true},
        {"a frame alone measured, the overlays not yet", {{Step::FrameAlone, kMany, 4}}, kMany, false},
        {"both fit with room to spare", {{Step::FrameAlone, kMany, 4}, {Step::Background, kMany, 8}}, kMany, true},
        {"both fit, but not with room to spare", {{Step::FrameAlone, kMany, 6}, {Step::Background, kMany, 9}}, kMany, false},
        {"the frame alone too long", {{Step::Background, kMany, 2}, {Step::FrameAlone, kMany, 20}}, kMany, false},
        {"measured for other objects", {{Step::FrameAlone, 400, 4}, {Step::Background, 400, 8}}, kMany, false},
        {"one frame with them long: a hiccup",
         {{Step::FrameAlone, kMany, 4}, {Step::Background, kMany, 8}, {Step::FrameWithOverlays, kMany, 30}}, kMany, true},
        {"two frames with them long running: back to the background",
         {{Step::FrameAlone, kMany, 4}, {Step::Background, kMany, 8}, {Step::FrameWithOverlays, kMany, 30},
          {Step::FrameWithOverlays, kMany, 30}},
         kMany, false},
        {"long, short, long: no two running",
         {{Step::FrameAlone, kMany, 4}, {Step::Background, kMany, 8}, {Step::FrameWithOverlays, kMany, 30},
          {Step::FrameWithOverlays, kMany, 10}, {Step::FrameWithOverlays, kMany, 30}},
         kMany, true},
        // What the frames showed the overlays cost counts over the background's
        // cheaper figure, so the frames do not go back and forth.
        {"back in the background, a cheap result does not bring them back",
         {{Step::FrameAlone, kMany, 4}, {Step::Background, kMany, 8}, {Step::FrameWithOverlays, kMany, 30},
          {Step::FrameWithOverlays, kMany, 30}, {Step::FrameAlone, kMany, 4}, {Step::Background, kMany, 8}},
         kMany, false},
    };
    for (const Case& c : cases) {
        FrameBudget budget;
        for (const Step& step : c.steps) {
            const milliseconds took(step.ms);
            if (step.kind == Step::Background)
                budget.overlaysMade(step.objects, took);
            else
                budget.frameMade(step.objects, took, step.kind == Step::FrameWithOverlays);
        }
        EXPECT_EQ(budget.overlaysInFrame(c.asked), c.inFrame) << c.what;
    }
}

} // namespace
} // namespace zorvane::session
