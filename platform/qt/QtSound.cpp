/*
 * Plays one wave file at a time through a single reused effect, or the default sound when the path
 * is not a regular file.
 */
#include "QtSound.h"

#include <QApplication>
#include <QSoundEffect>
#include <QUrl>

#include <system_error>

namespace ui {

QtSound::QtSound(DefaultSound defaultSound)
    : m_defaultSound(defaultSound ? std::move(defaultSound) : DefaultSound([] { QApplication::beep(); })),
      m_effect(std::make_unique<QSoundEffect>()) {}

QtSound::~QtSound() = default;

void QtSound::PlayAsync(const std::filesystem::path& waveFile) {
    m_effect->stop();
    std::error_code error;
    // With the error code overload a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(waveFile, error)) {
        m_defaultSound();
        return;
    }
    const QUrl source = QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(waveFile, error).string()));
    // Repeating the same file keeps the source already set and only starts it again.
    if (m_effect->source() != source) m_effect->setSource(source);
    m_effect->play();
}

}  // namespace ui
