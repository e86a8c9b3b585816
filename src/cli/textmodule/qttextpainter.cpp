#include "cli/textmodule/qttextpainter.h"

#include "qt/qtsurface.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include <iostream>

namespace zorvane::cli {

namespace {

// Standard error carries only the error box's text or a usage message, so Qt's own
// notes about the platform (a missing runtime folder and the like) are dropped;
// critical and fatal messages still show.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << '\n';
}

void ensureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zorvane-render";
    static char* argv[] = {name, nullptr};
    // Lives for the rest of the process, as an application object does.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

class QtTextPainter final : public TextPainter {
public:
    void textOut(std::uint32_t* pixels, int width, int height, int x, int y, std::string_view utf8,
                 render::ColourValue colour) override
    {
        ensureGuiApplication();
        if (!m_font)
            m_font = qt::QtSurface::pictureFont();
        QImage image(reinterpret_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
        qt::drawPictureText(image, *m_font, x, y, utf8, colour);
    }

    void styledTextOut(std::uint32_t* pixels, int width, int height, int x, int y, std::string_view utf8,
                       const render::TextStyle& style) override
    {
        ensureGuiApplication();
        if (!m_font)
            m_font = qt::QtSurface::pictureFont();
        QImage image(reinterpret_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
        qt::drawStyledPictureText(image, *m_font, x, y, utf8, style);
    }

    std::string missingFonts() override
    {
        if (!m_missingFonts) {
            ensureGuiApplication();
            // Without a font file the font machinery names aliases but resolves the
            // picture font to no family at all.
            m_missingFonts = QFontInfo(qt::QtSurface::pictureFont()).family().isEmpty()
                                 ? "no fonts are installed: the objects' names are drawn as empty boxes"
                                 : "";
        }
        return *m_missingFonts;
    }

private:
    std::optional<QFont> m_font;
    std::optional<std::string> m_missingFonts;
};

} // namespace

TextPainter& qtTextPainter()
{
    static QtTextPainter painter;
    return painter;
}

} // namespace zorvane::cli

extern "C" __attribute__((visibility("default"))) zorvane::cli::TextPainter* zorvane_render_text_painter()
{
    return &zorvane::cli::qtTextPainter();
}
