// Finds a 500 x 500 reference picture in a screenshot of the screen.
// usage: screenshotcheck SCREENSHOT REFERENCE
// Prints "LEFT TOP" of the best place and exits 0 when at least 99% of its pixels
// equal the reference's (the navigator shapes and a few see-through pixels may
// differ); exits 1 otherwise, 2 when an image cannot be read.

#include <QColor>
#include <QImage>

#include <cstdio>

namespace {

int matching(const QImage& shot, const QImage& ref, int left, int top, int step)
{
    int same = 0;
    for (int y = 0; y < ref.height(); y += step) {
        for (int x = 0; x < ref.width(); x += step) {
            if ((shot.pixel(left + x, top + y) & 0xFFFFFFu) == (ref.pixel(x, y) & 0xFFFFFFu))
                ++same;
        }
    }
    return same;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshotcheck SCREENSHOT REFERENCE\n");
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage ref = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || ref.isNull() || shot.width() < ref.width() || shot.height() < ref.height()) {
        std::fprintf(stderr, "screenshotcheck: cannot read both pictures, or the screenshot is too small\n");
        return 2;
    }

    // A coarse pass on a 25-pixel lattice, then the full count at the best place.
    constexpr int step = 25;
    int bestLeft = 0;
    int bestTop = 0;
    int best = -1;
    for (int top = 0; top + ref.height() <= shot.height(); ++top) {
        for (int left = 0; left + ref.width() <= shot.width(); ++left) {
            const int same = matching(shot, ref, left, top, step);
            if (same > best) {
                best = same;
                bestLeft = left;
                bestTop = top;
            }
        }
    }
    const int total = ref.width() * ref.height();
    const int same = matching(shot, ref, bestLeft, bestTop, 1);
    std::printf("%d %d\n", bestLeft, bestTop);
    std::fprintf(stderr, "screenshotcheck: %d of %d pixels match at (%d, %d)\n", same, total, bestLeft, bestTop);
    return same * 100 >= total * 99 ? 0 : 1;
}
