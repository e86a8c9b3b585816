#pragma once

#include <chrono>
#include <cstddef>

namespace zorvane::session {

// Whether a drag's frames among more than kOverlaysInFrame objects hold the
// overlays, from what the frames and the background's overlays took as they were
// made: once a frame's whole work (the field, the image, the threads, the markers
// and both overlays) would fit within a frame, with room to spare, the overlays go
// in the frame, as they do among few objects; once a frame with them takes longer
// than a frame, twice running, they go back to the background. A machine with
// enough processors then shows the overlays with the pointer; others as before.
class FrameBudget {
public:
    using Duration = std::chrono::steady_clock::duration;
    // A frame at 60 frames a second.
    static constexpr Duration kFrame = std::chrono::microseconds(16667);
    // The share of a frame the estimate must leave: the estimate comes from frames
    // in passing, which cost a little less than those in the frame.
    static constexpr double kFill = 0.8;

    // Whether a drag's frame of `objects` makes the overlays itself.
    bool overlaysInFrame(std::size_t objects) const;
    // A drag's frame of `objects` took `took`, with the overlays in it or without.
    void frameMade(std::size_t objects, Duration took, bool withOverlays);
    // The background made a drag's overlays of `objects` in `took`.
    void overlaysMade(std::size_t objects, Duration took);

private:
    // The figures below are of this many objects; another number starts afresh.
    void of(std::size_t objects);
    void decide();

    std::size_t m_objects = 0;
    Duration m_frame{};           // the last frame without the overlays
    Duration m_overlays{};        // the background's last overlays
    Duration m_overlaysInFrame{}; // the overlays' part of the last frame too long with them
    int m_tooLong = 0;            // frames with the overlays too long, running
    bool m_inFrame = false;
};

} // namespace zorvane::session
